// What every front end asks of a PNG file before its own decoder reads the
// pixels: the header, what the header shows already, and a file whole but
// for its last chunk.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "preview/preview.h"

namespace preview {
namespace {

// The largest width or height that PNG allows.
constexpr std::uint32_t kMaxPngSide = 0x7fffffff;

// Deflate makes at most 1032 bytes of each byte it stores: a match of 258
// bytes coded in 2 bits.
constexpr std::uint64_t kMostDeflateMakesOfAByte = 1032;

// A chunk's length and type, and its CRC after the data.
constexpr std::size_t kChunkFrame = 12;

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The channels of a pixel of each colour type; 1 for a type that PNG
// doesn't define, which the decoder refuses.
int ChannelsOf(int colour_type) {
  switch (colour_type) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

std::string SizeOf(const PngHeader& header) {
  return std::to_string(header.width) + " × " + std::to_string(header.height) + " pixels";
}

}  // namespace

PngHeader ReadPngHeader(std::string_view start) {
  if (!start.starts_with(kPngSignature)) throw PictureError("The file is no PNG.");
  const std::string_view chunk = start.substr(kPngSignature.size());
  // Its length, 13, and its type.
  if (chunk.size() < 8 + 13 || BigEndian(chunk, 0) != 13 || chunk.substr(4, 4) != "IHDR") {
    throw PictureError(
        "The PNG has no header: an IHDR chunk of 13 bytes must follow its first 8 bytes.");
  }
  PngHeader header;
  header.width = BigEndian(chunk, 8);
  header.height = BigEndian(chunk, 12);
  header.bit_depth = static_cast<unsigned char>(chunk[16]);
  header.colour_type = static_cast<unsigned char>(chunk[17]);
  return header;
}

void CheckPngHeader(const PngHeader& header, std::uint64_t file_size) {
  if (file_size > kMaxPictureFileBytes) {
    throw PictureError("The file is larger than any picture spriteconv reads: " +
                       std::to_string(kMaxPictureFileBytes) + " bytes.");
  }
  if (header.width == 0 || header.height == 0 || header.width > kMaxPngSide ||
      header.height > kMaxPngSide) {
    throw PictureError("The PNG's header gives it " + SizeOf(header) + "; PNG allows 1 to " +
                       std::to_string(kMaxPngSide) + " pixels a side.");
  }
  const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
  if (pixels > kMaxPixels) {
    throw PictureError("The picture is " + std::to_string(header.width) + " × " +
                       std::to_string(header.height) + " pixels, more than the " +
                       std::to_string(kMaxPixels) + " that the preview takes.");
  }
  CheckChannelBits(header.bit_depth);
  // The fewest bytes the pixels take before compression (with no filter
  // byte in front of each row), against the most that the file's bytes
  // could give.
  const std::uint64_t bits = pixels * static_cast<std::uint64_t>(header.bit_depth > 0
                                                                     ? header.bit_depth
                                                                     : 1) *
                             static_cast<std::uint64_t>(ChannelsOf(header.colour_type));
  if (bits / 8 > file_size * kMostDeflateMakesOfAByte) {
    throw PictureError("The PNG's header gives it " + SizeOf(header) + ", more than its " +
                       std::to_string(file_size) + (file_size == 1 ? " byte" : " bytes") +
                       " can hold: the file is broken or cut short.");
  }
}

bool LacksPngEnd(std::string_view file) {
  if (!file.starts_with(kPngSignature)) return false;
  std::size_t at = kPngSignature.size();
  while (file.size() - at >= kChunkFrame) {
    const std::uint32_t length = BigEndian(file, at);
    if (file.substr(at + 4, 4) == "IEND") return false;
    if (length > file.size() - at - kChunkFrame) return false;  // cut inside the chunk
    at += kChunkFrame + length;
  }
  return at == file.size() && at > kPngSignature.size();
}

}  // namespace preview
