// What the front ends ask of a PNG file before they decode its pixels: its
// header, what the header shows already, and a file whole but for its end.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/preview.h"

namespace {

using preview::PngHeader;

std::string BigEndian(std::uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16 & 0xff),
          static_cast<char>(number >> 8 & 0xff), static_cast<char>(number & 0xff)};
}

// A chunk; none of these functions reads its CRC, so it is left 0.
std::string Chunk(std::string_view type, std::string_view data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + std::string(type) +
         std::string(data) + std::string(4, '\0');
}

std::string Ihdr(std::uint32_t width, std::uint32_t height, int depth, int colour_type) {
  return Chunk("IHDR", BigEndian(width) + BigEndian(height) +
                           std::string{static_cast<char>(depth),
                                       static_cast<char>(colour_type), 0, 0, 0});
}

TEST(PictureFiles, ReadsTheHeader) {
  const std::string file = std::string(preview::kPngSignature) + Ihdr(16, 8, 8, 6) +
                           Chunk("IDAT", "data") + std::string(preview::kPngEnd);
  for (const std::size_t size : {file.size(), preview::kPngHeaderBytes}) {
    const PngHeader header = preview::ReadPngHeader(std::string_view(file).substr(0, size));
    EXPECT_EQ(header.width, 16u);
    EXPECT_EQ(header.height, 8u);
    EXPECT_EQ(header.bit_depth, 8);
    EXPECT_EQ(header.colour_type, 6);
  }
  const std::string no_header =
      "The PNG has no header: an IHDR chunk of 13 bytes must follow its first 8 bytes.";
  const std::pair<std::string, std::string_view> refused[] = {
      {"", "The file is no PNG."},
      {"tile[] = {0x3c};", "The file is no PNG."},
      {file.substr(0, 7), "The file is no PNG."},
      {file.substr(0, preview::kPngHeaderBytes - 5), no_header},
      {std::string(preview::kPngSignature) + Chunk("IDAT", std::string(13, 'x')), no_header},
      {std::string(preview::kPngSignature) + Chunk("IHDR", std::string(12, 'x')), no_header},
  };
  for (const auto& [bytes, sentence] : refused) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    try {
      preview::ReadPngHeader(bytes);
      ADD_FAILURE() << "read";
    } catch (const preview::PictureError& error) {
      EXPECT_EQ(error.what(), sentence);
      EXPECT_FALSE(error.has_pixel());
    }
  }
}

// The header is refused for what it shows, before any pixel is decoded; a
// side of more than 1,000,000 pixels is no fault where the pixels are few.
TEST(PictureFiles, RefusesWhatTheHeaderShows) {
  struct Case {
    std::string_view name;
    PngHeader header;
    std::uint64_t file_size;
    std::string sentence;  // empty: read
  };
  const std::string claims = "more than its ";
  const Case cases[] = {
      {"a tile", {16, 8, 8, 6}, 100, ""},
      {"1,000,001 pixels wide", {1'000'001, 1, 8, 0}, 1048, ""},
      {"2^28 pixels", {16384, 16384, 8, 0}, 300'000, ""},
      {"the largest file", {16, 8, 8, 6}, preview::kMaxPictureFileBytes, ""},
      {"a byte larger", {16, 8, 8, 6}, std::uint64_t{preview::kMaxPictureFileBytes} + 1,
       "The file is larger than any picture spriteconv reads: 1610612736 bytes."},
      {"no pixels", {0, 8, 8, 6}, 100,
       "The PNG's header gives it 0 × 8 pixels; PNG allows 1 to 2147483647 pixels a side."},
      {"wider than PNG allows", {0x80000000u, 1, 8, 6}, 100,
       "The PNG's header gives it 2147483648 × 1 pixels; PNG allows 1 to 2147483647 pixels a "
       "side."},
      {"more than the preview takes", {20000, 20000, 1, 0}, 100'000'000,
       "The picture is 20000 × 20000 pixels, more than the 268435456 that the preview takes."},
      {"16 bits a channel", {8, 8, 16, 2}, 100,
       "The picture has 16 bits a colour channel, and the preview's colours have 8: save it "
       "with 8 bits a channel (or as an indexed PNG) to write it back into values."},
      {"80 bytes for 1 GiB of pixels", {16384, 16384, 8, 6}, 80,
       "The PNG's header gives it 16384 × 16384 pixels, more than its 80 bytes can hold: the "
       "file is broken or cut short."},
      // 16384 x 16384 pixels of 1 bit are 32 MiB: 32,514 bytes can hold them
      // at the best compression, 32,513 can't.
      {"just enough bytes", {16384, 16384, 1, 0}, 32'514, ""},
      {"a byte too few", {16384, 16384, 1, 3}, 32'513,
       "The PNG's header gives it 16384 × 16384 pixels, more than its 32513 bytes can hold: the "
       "file is broken or cut short."},
      // RGB: three channels.
      {"three channels", {4096, 4096, 8, 2}, 48'000,
       "The PNG's header gives it 4096 × 4096 pixels, more than its 48000 bytes can hold: the "
       "file is broken or cut short."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      preview::CheckPngHeader(c.header, c.file_size);
      EXPECT_EQ(c.sentence, "") << "read";
    } catch (const preview::PictureError& error) {
      EXPECT_EQ(error.what(), c.sentence);
    }
  }
}

TEST(PictureFiles, AFileWholeButForItsEnd) {
  const std::string start = std::string(preview::kPngSignature) + Ihdr(1, 1, 8, 0);
  const std::string data = Chunk("IDAT", "pixels");
  const std::string whole = start + data + std::string(preview::kPngEnd);
  EXPECT_FALSE(preview::LacksPngEnd(whole));
  EXPECT_TRUE(preview::LacksPngEnd(start + data));
  EXPECT_TRUE(preview::LacksPngEnd(start + data + Chunk("tEXt", "a comment")));
  // Cut inside a chunk: its data is missing, not only the end.
  EXPECT_FALSE(preview::LacksPngEnd(start + data.substr(0, data.size() - 1)));
  EXPECT_FALSE(preview::LacksPngEnd(start + data.substr(0, 5)));
  EXPECT_FALSE(preview::LacksPngEnd(std::string(preview::kPngSignature)));
  EXPECT_FALSE(preview::LacksPngEnd("tile[] = {0x3c};"));
  // Bytes after the end are the end's business, not a missing one.
  EXPECT_FALSE(preview::LacksPngEnd(whole + "more"));
}

}  // namespace
