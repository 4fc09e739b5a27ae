// Pictures back into data: Encode, NewData and Repaint against Draw, whose
// exact inverse they are, and the colours a picture may hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/layouts.h"
#include "preview/preview.h"

namespace {

using layouts::Parse;
using preview::BitOrder;
using preview::Draw;
using preview::Encode;
using preview::Image;
using preview::kTransparent;
using preview::LowPlane;
using preview::MaskBit;
using preview::Options;
using preview::Pixel;
using preview::PictureError;
using preview::Repaint;

// A 2-bit-per-pixel 8 x 8 tile of the Game Boy, each row a byte of plane 0
// then a byte of plane 1, with a published picture (the preview's tests draw
// it); upper-case, as many exporters write it.
constexpr std::string_view kTile =
    "const unsigned char tile[] = {\r\n"
    "  0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,\r\n"
    "  0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C\r\n"
    "};\r\n";
const std::vector<std::uint64_t> kTileValues = {0x3C, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42,
                                                0x7E, 0x5E, 0x7E, 0x0A, 0x7C, 0x56, 0x38, 0x7C};

// A pseudo-random generator, the same on every machine.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next(std::uint32_t below) {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) % below;
  }

 private:
  std::uint32_t state_;
};

// `count` values of `digits` digits as a tile exporter writes them: CR LF
// line ends, a comment every 8 values, letters upper or lower case by
// `upper`, some values with a leading zero more than needed when `padded`.
std::string ExportedText(std::size_t count, int digits, int bits, bool upper, std::uint32_t seed) {
  Random random(seed);
  std::string text = std::string(bits <= 8    ? "const unsigned char"
                                 : bits <= 16 ? "const unsigned short"
                                 : bits <= 32 ? "const unsigned long"
                                              : "const unsigned long long") +
                     " icon_10x10[] = {\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 8 == 0) text += "  /* Tile 0x" + std::to_string(i / 8) + " */ ";
    const std::uint64_t value =
        (std::uint64_t{random.Next(1u << 16)} << 48 | std::uint64_t{random.Next(1u << 24)} << 24 |
         random.Next(1u << 24)) &
        (bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1);
    char hex[24];
    std::snprintf(hex, sizeof hex, upper ? "0x%0*llX," : "0x%0*llx,", digits,
                  static_cast<unsigned long long>(value));
    text += hex;
    text += i % 8 == 7 ? "\r\n" : " ";
  }
  return text + "};\r\n";
}

// A random picture of whole tiles, in the colours of `layout`, with
// transparent pixels where it has a mask.
Image RandomPicture(const layouts::Layout& layout, std::size_t width, std::size_t height,
                    std::uint32_t seed) {
  Random random(seed);
  Image picture;
  picture.width = width;
  picture.height = height;
  picture.colours = preview::ColoursOf(layout);
  const bool mask = layout.planes().back() == layouts::kMask;
  for (std::size_t i = 0; i < width * height; ++i) {
    const auto colours = static_cast<std::uint32_t>(picture.colours);
    const std::uint32_t pick = random.Next(colours + (mask ? 2 : 0));
    picture.pixels.push_back(pick < colours ? static_cast<Pixel>(pick) : kTransparent);
  }
  return picture;
}

// Every named layout with options that change how values become pixels.
struct Drawing {
  std::string_view layout;
  Options options;
};
std::vector<Drawing> EveryDrawing() {
  const Options options[] = {
      {},
      {.bits = 8, .low_plane = LowPlane::kSecond},
      {.bits = 8, .mask = MaskBit::kOpaque, .bit_order = BitOrder::kLsbFirst},
      {.bits = 16, .width = 1},
      {.bits = 5, .low_plane = LowPlane::kSecond, .bit_order = BitOrder::kLsbFirst},
  };
  std::vector<Drawing> drawings;
  for (const layouts::Preset& preset : layouts::kPresets) {
    for (const Options& o : options) drawings.push_back({preset.name, o});
  }
  // Blocks, with and without ROWS, a gap in the planes, the mask alone.
  drawings.push_back({"0,1,2,3/0/2", {}});
  drawings.push_back({"0;m,1/4/2", {.mask = MaskBit::kOpaque}});
  drawings.push_back({"0,2", {.bits = 3}});
  drawings.push_back({"m", {.bits = 8, .width = 4}});
  drawings.push_back({"0,1,2,3,4,5,6,7,m", {.bits = 64, .bit_order = BitOrder::kLsbFirst}});
  return drawings;
}

std::string Describe(const Drawing& d) {
  return std::string(d.layout) + " bits " + std::to_string(d.options.bits) + " width " +
         std::to_string(d.options.width) +
         (d.options.low_plane == LowPlane::kSecond ? " low second" : "") +
         (d.options.mask == MaskBit::kOpaque ? " mask opaque" : "") +
         (d.options.bit_order == BitOrder::kLsbFirst ? " lsb first" : "");
}

// The published tile, drawn and encoded, gives its bytes back; as new data,
// they come out in lower case; repainted with its own picture, the text is
// what it was.
TEST(Pictures, TheGameBoyTileComesBack) {
  const Image picture = Draw(kTile, Parse("gb"));
  EXPECT_EQ(Encode(picture, Parse("gb"), {}), kTileValues);
  EXPECT_EQ(Encode(picture, Parse("interleaved2"), {}), kTileValues);
  EXPECT_EQ(preview::NewData(picture, Parse("gb"), {}, "tile"),
            "/* 8 x 8 pixels: layout 0,1/8, 8 bits a value, 1 tile a row */\n"
            "const unsigned char tile[] = {\n"
            "  0x3c, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x5e, 0x7e, 0x0a, 0x7c, "
            "0x56, 0x38, 0x7c\n"
            "};\n");
  EXPECT_EQ(Repaint(kTile, picture, Parse("gb"), {}), kTile);
  // In NES order, the same picture is the tile's planes one after the other.
  const std::vector<std::uint64_t> nes = Encode(picture, Parse("nes"), {});
  ASSERT_EQ(nes.size(), 16u);
  for (std::size_t row = 0; row < 8; ++row) {
    EXPECT_EQ(nes[row], kTileValues[2 * row]);
    EXPECT_EQ(nes[8 + row], kTileValues[2 * row + 1]);
  }
}

// Text -> picture -> repaint gives the text, byte for byte, over every named
// layout and the options; the masks' hidden bits included.
TEST(Pictures, RepaintingATextWithItsOwnPictureGivesItBack) {
  std::uint32_t seed = 1;
  for (const Drawing& d : EveryDrawing()) {
    SCOPED_TRACE(Describe(d));
    const layouts::Layout layout = Parse(d.layout);
    const int bits = d.options.bits > 0 ? d.options.bits : 8;
    // 12 tiles of 8 rows, or 96 values of each plane.
    const std::size_t count = layout.plane_count() * layout.block() * 96;
    for (const bool upper : {false, true}) {
      const std::string text = ExportedText(count, (bits + 3) / 4 + (upper ? 1 : 0), bits, upper,
                                            ++seed);
      const Image picture = Draw(text, layout, d.options);
      EXPECT_EQ(Repaint(text, picture, layout, d.options), text);
    }
  }
}

// Picture -> encode -> preview gives the picture, and so does the new data
// that holds it.
TEST(Pictures, EncodingAPictureDrawsItAgain) {
  std::uint32_t seed = 100;
  for (const Drawing& d : EveryDrawing()) {
    SCOPED_TRACE(Describe(d));
    const layouts::Layout layout = Parse(d.layout);
    const std::size_t bits = static_cast<std::size_t>(d.options.bits > 0 ? d.options.bits : 8);
    const std::size_t tile_width = layout.block() * bits;
    const std::size_t tile_height = layout.rows() > 0 ? layout.rows() : 1;
    const std::size_t across = d.options.width > 0 ? static_cast<std::size_t>(d.options.width) : 3;
    const Image picture = RandomPicture(layout, across * tile_width, 2 * tile_height, ++seed);
    const std::vector<std::uint64_t> values = Encode(picture, layout, d.options);
    EXPECT_EQ(values.size(), picture.pixels.size() / bits * layout.plane_count());

    Options again = d.options;
    again.width = static_cast<int>(across);
    again.bits = static_cast<int>(bits);
    const std::string text = preview::NewData(picture, layout, d.options, "sprite");
    const Image drawn = Draw(text, layout, again);
    EXPECT_EQ(drawn.width, picture.width);
    EXPECT_EQ(drawn.height, picture.height);
    EXPECT_EQ(drawn.colours, picture.colours);
    EXPECT_EQ(drawn.pixels, picture.pixels);
  }
}

// One pixel changed changes only the digits of the values that hold it, in
// their own case, and nothing else of the text.
TEST(Pictures, OnePixelChangesOnlyItsDigits) {
  struct Edit {
    std::string_view name;
    std::string text;
    std::string_view layout;
    std::size_t x, y;
    Pixel colour;
    std::string expected;
  };
  const std::string tile(kTile);
  std::string lower = tile;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  const auto replaced = [](std::string text, std::string_view from, std::string_view to,
                           std::size_t nth) {
    std::size_t at = text.find(from);
    while (nth-- > 0) at = text.find(from, at + 1);
    return text.replace(at, from.size(), to);
  };
  const Edit edits[] = {
      // Row 2 is values 5 (0x42, plane 0) and 6 (0x42, plane 1), the third
      // and fourth 0x42: pixel 3 of it, from 0 to 3, sets bit 4 of both.
      {"both planes", tile, "gb", 3, 2, 3,
       replaced(replaced(tile, "0x42", "0x52", 2), "0x42", "0x52", 2)},
      {"lower case", lower, "gb", 3, 2, 3,
       replaced(replaced(lower, "0x42", "0x52", 2), "0x42", "0x52", 2)},
      // Row 3, pixel 1 from 3 to 1: plane 1 (value 8, the sixth 0x42) loses
      // bit 6.
      {"one plane", tile, "gb", 1, 3, 1, replaced(tile, "0x42", "0x02", 5)},
      // Row 5 of the tile (values 11 and 12, 0x7E and 0x0A), pixel 4 from 3
      // to 2: plane 0 loses bit 3, 0x7E becomes 0x76; the digit 7 stays.
      {"a letter to a digit", tile, "gb", 4, 5, 2, replaced(tile, "0x7E,0x0A", "0x76,0x0A", 0)},
      // The same tile as NES values: row 2's values are 3 and 11.
      {"nes", "0x3c,0x42,0x42,0x42,0x42,0x42,0x42,0x7c,  0x7e,0x42,0x42,0x42,0x42,0x42,0x42,0x7e",
       "nes", 3, 2, 3,
       "0x3c,0x42,0x52,0x42,0x42,0x42,0x42,0x7c,  0x7e,0x42,0x52,0x42,0x42,0x42,0x42,0x7e"},
      // Only the digit that changes is written: "B" stays upper case in a
      // value whose case is taken from its lower-case "a".
      {"mixed case", "{0xaB};", "0", 0, 0, 0, "{0x2B};"},
      // A value of 16 digits, the most there are: its lowest bit is the
      // rightmost pixel.
      {"16 digits", "{0x0000000000000000};", "0", 63, 0, 1, "{0x0000000000000001};"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    const layouts::Layout layout = Parse(e.layout);
    Image picture = Draw(e.text, layout);
    picture.pixels[e.y * picture.width + e.x] = e.colour;
    const std::string result = Repaint(e.text, picture, layout, {});
    EXPECT_EQ(result, e.expected);
    ASSERT_EQ(result.size(), e.text.size());
    EXPECT_EQ(Draw(result, layout).pixels, picture.pixels);
  }
}

// Every form of number keeps its marker, its digits' count and case, and
// its base; a decimal number takes the digits it needs.
TEST(Pictures, EveryFormKeepsItsMarker) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::size_t x;  // of the pixel of row 0 that changes
    Pixel colour;
    std::string_view expected;
  };
  const Case cases[] = {
      {"$ hex", "\t.byte $3C,$42\n", 7, 1, "\t.byte $3D,$42\n"},
      {"lower-case $ hex", "\t.byte $3c\n", 0, 1, "\t.byte $bc\n"},
      {"h with the zero that marks it", "\tdb 0C3h\n", 7, 0, "\tdb 0C2h\n"},
      {"# after db", "\tdb #3C\n", 7, 1, "\tdb #3D\n"},
      {"% binary", "\t.byte %00111100\n", 0, 1, "\t.byte %10111100\n"},
      {"ACME's dots", "\t!byte %..####..\n", 0, 1, "\t!byte %#.####..\n"},
      {"b binary", "\tdefb 00111100b\n", 7, 1, "\tdefb 00111101b\n"},
      {"Arduino's B", "const byte t[] = {B00111100};", 7, 1, "const byte t[] = {B00111101};"},
      {"decimal", "const uint8_t t[] = {60, 1};", 0, 1, "const uint8_t t[] = {188, 1};"},
      {"decimal to fewer digits", "const uint8_t t[] = {188};", 0, 0, "const uint8_t t[] = {60};"},
      {"octal", "const char t[] = {074};", 7, 1, "const char t[] = {075};"},
      {"a word", "\tdc.w $0001\n", 0, 1, "\tdc.w $8001\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const layouts::Layout layout = Parse("0");
    Image picture = Draw(c.text, layout);
    picture.pixels[c.x] = c.colour;
    try {
      const std::string result = Repaint(c.text, picture, layout, {});
      EXPECT_EQ(result, c.expected);
      EXPECT_EQ(Draw(result, layout).pixels, picture.pixels);
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what();
    }
  }
  // A "0b" value of 6 digits in a byte has room for 6 bits only.
  Image picture = Draw("const byte t[] = {0b111100};", Parse("0"));
  picture.pixels[0] = 1;
  try {
    Repaint("const byte t[] = {0b111100};", picture, Parse("0"), {});
    ADD_FAILURE() << "repainted";
  } catch (const preview::PreviewError& error) {
    EXPECT_STREQ(error.what(),
                 "Value 1 (0b111100) has 6 digits, too few for 0xbc, the number the picture "
                 "gives it.");
  }
  // An "h" value that would start with a letter.
  picture = Draw("\tdb 3Ch\n", Parse("0"));
  picture.pixels[0] = 1;
  try {
    Repaint("\tdb 3Ch\n", picture, Parse("0"), {});
    ADD_FAILURE() << "repainted";
  } catch (const preview::PreviewError& error) {
    EXPECT_NE(std::string_view(error.what()).find("leading zero (03Ch)"), std::string_view::npos)
        << error.what();
    EXPECT_EQ(error.place().begin, 4u);
  }
}

// A value of digits alone takes the case of the text's first value with a
// letter; where none has one, lower case.
TEST(Pictures, ValuesOfDigitsAloneTakeTheTextsCase) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"0x00,0x12,0xAb", "0x0F,0x12,0xAb"},
      {"0x00,0x12,0xaB", "0x0f,0x12,0xaB"},
      {"0x00,0x12,0x34", "0x0f,0x12,0x34"},
      // Its first letter is F, the last of the upper-case ones.
      {"0x00,0x12,0xF0", "0x0F,0x12,0xF0"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    Image picture = Draw(text, Parse("0"));
    for (std::size_t x = 4; x < 8; ++x) picture.pixels[x] = 1;
    EXPECT_EQ(Repaint(text, picture, Parse("0"), {}), expected);
  }
}

// A value's own letters give its case, F as much as A, also where the text's
// first letter has the other case.
TEST(Pictures, AValueKeepsItsOwnCase) {
  struct Case {
    std::string_view text;
    std::uint8_t first, second;  // the values the picture gives
    std::string_view expected;
  };
  const Case cases[] = {
      {"{0xab,0xF0};", 0xab, 0xfa, "{0xab,0xFA};"},
      {"{0xAB,0xf0};", 0xab, 0xfa, "{0xAB,0xfa};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Image picture = Draw(c.text, Parse("0"));
    for (std::size_t x = 0; x < 8; ++x) {
      picture.pixels[x] = (c.first >> (7 - x)) & 1;
      picture.pixels[8 + x] = (c.second >> (7 - x)) & 1;
    }
    EXPECT_EQ(Repaint(c.text, picture, Parse("0"), {}), c.expected);
  }
}

// Under the mask, a transparent pixel keeps the text's own bits; a pixel
// made transparent changes only the mask.
TEST(Pictures, TransparentPixelsKeepTheBitsUnderTheMask) {
  const std::string_view text = "{0xff,0x0f,0xf0};";  // plane 0, plane 1, mask
  Image picture = Draw(text, Parse("0,1,m"));
  EXPECT_EQ(Repaint(text, picture, Parse("0,1,m"), {}), text);
  picture.pixels[7] = kTransparent;
  EXPECT_EQ(Repaint(text, picture, Parse("0,1,m"), {}), "{0xff,0x0f,0xf1};");
  picture.pixels[0] = 0;  // out from under the mask, white
  EXPECT_EQ(Repaint(text, picture, Parse("0,1,m"), {}), "{0x7f,0x0f,0x71};");
  // Encoding keeps nothing hidden.
  EXPECT_EQ(Encode(picture, Parse("0,1,m"), {}),
            (std::vector<std::uint64_t>{0x0e, 0x0e, 0x71}));
}

struct PictureRefusal {
  std::string_view name;
  std::string sentence;
  bool has_pixel;
  std::size_t x, y;
};

void ExpectRefusal(const PictureRefusal& r, const std::function<void()>& call) {
  SCOPED_TRACE(r.name);
  try {
    call();
    ADD_FAILURE() << "no refusal";
  } catch (const PictureError& error) {
    EXPECT_EQ(error.what(), r.sentence);
    EXPECT_EQ(error.has_pixel(), r.has_pixel);
    EXPECT_EQ(error.x(), r.x);
    EXPECT_EQ(error.y(), r.y);
  }
}

// The colours a picture may hold: the preview's own, exactly, and
// transparency only where the layout has a mask.
TEST(Pictures, ColourRules) {
  const std::vector<std::uint8_t> greys = {255, 255, 255, 255, 170, 170, 170, 255,
                                           85,  85,  85,  255, 0,   0,   0,   255};
  EXPECT_EQ(preview::ImageFromRgba(greys, 2, 2, Parse("gb")).pixels,
            (std::vector<Pixel>{0, 1, 2, 3}));
  EXPECT_EQ(preview::ImageFromRgba(greys, 4, 1, Parse("0,1,m")).colours, 4);
  const std::vector<std::uint8_t> clear = {1, 2, 3, 0, 0, 0, 0, 255};
  EXPECT_EQ(preview::ImageFromRgba(clear, 2, 1, Parse("plusmask")).pixels,
            (std::vector<Pixel>{kTransparent, 1}));
  // Indexed pictures: of other colours, by entry; of the preview's own, by
  // colour, in whatever order the palette has them.
  const std::vector<preview::Rgba> greens = {
      {0xe0, 0xf8, 0xd0, 255}, {0x88, 0xc0, 0x70, 255}, {0x34, 0x68, 0x56, 255},
      {0x08, 0x18, 0x20, 255}};
  EXPECT_EQ(preview::ImageFromIndices(std::vector<std::uint8_t>{3, 0, 2, 1}, 2, 2, greens,
                                      Parse("nes"))
                .pixels,
            (std::vector<Pixel>{3, 0, 2, 1}));
  const std::vector<preview::Rgba> greens_and_clear = {
      {0xe0, 0xf8, 0xd0, 255}, {0, 0, 0, 0}, {0x34, 0x68, 0x56, 255}};
  EXPECT_EQ(preview::ImageFromIndices(std::vector<std::uint8_t>{0, 1, 2}, 3, 1,
                                      greens_and_clear, Parse("0,1,m"))
                .pixels,
            (std::vector<Pixel>{0, kTransparent, 2}));
  // The order an editor gave the greys of an exported preview: white, dark,
  // black, light.
  const std::vector<preview::Rgba> reordered = {
      {255, 255, 255, 255}, {85, 85, 85, 255}, {0, 0, 0, 255}, {170, 170, 170, 255},
      {255, 0, 0, 255}};
  EXPECT_EQ(preview::ImageFromIndices(std::vector<std::uint8_t>{0, 1, 2, 3}, 4, 1, reordered,
                                      Parse("gb"))
                .pixels,
            (std::vector<Pixel>{0, 2, 3, 1}));
  // 256 greys: every grey is a colour.
  EXPECT_EQ(preview::ImageFromRgba(std::vector<std::uint8_t>{26, 26, 26, 255}, 1, 1,
                                   Parse("snes8"))
                .pixels,
            std::vector<Pixel>{229});

  const std::string four = "#ffffff, #aaaaaa, #555555 or #000000";
  const PictureRefusal rgba[] = {
      {"a grey between two", "#1a1a1a is not one of the colours the preview draws for 2 bit "
                             "planes: " + four + ".", true, 1, 1},
      {"a colour", "#ff0000 is not one of the colours the preview draws for 2 bit planes: " +
                       four + ".", true, 1, 1},
      // Red and green of a grey, blue not.
      {"a grey but for blue", "#aaaa00 is not one of the colours the preview draws for 2 bit "
                              "planes: " + four + ".", true, 1, 1},
      {"half transparent", "#000000 at alpha 128 is neither opaque nor transparent; the "
                           "colours the preview draws for 2 bit planes are " + four + ".",
       true, 1, 1},
      {"transparent without a mask", "The pixel is transparent, but the layout has no mask; "
                                     "the colours the preview draws for 2 bit planes are " +
                                         four + ".", true, 1, 1},
  };
  const std::uint8_t faults[][4] = {{26, 26, 26, 255}, {255, 0, 0, 255}, {170, 170, 0, 255},
                                    {0, 0, 0, 128}, {0, 0, 0, 0}};
  for (std::size_t i = 0; i < std::size(rgba); ++i) {
    std::vector<std::uint8_t> pixels = greys;
    std::copy(faults[i], faults[i] + 4, pixels.begin() + 12);  // x 1, y 1
    ExpectRefusal(rgba[i], [&] { preview::ImageFromRgba(pixels, 2, 2, Parse("gb")); });
  }
  ExpectRefusal({"not a grey of 8 colours",
                 "#aaaaaa is not one of the colours the preview draws for 3 bit planes: "
                 "#ffffff, #dbdbdb, #b7b7b7, #929292, #6e6e6e, #494949, #252525 or #000000, or "
                 "alpha 0 for transparent.",
                 true, 0, 0},
                [] {
                  preview::ImageFromRgba(std::vector<std::uint8_t>{170, 170, 170, 255}, 1, 1,
                                         Parse("0,1,2,m"));
                });
  const std::string by_entry =
      "an indexed picture of other colours than the preview's own is read by entry, and its "
      "entries 0 to 3 are the colours of 2 bit planes.";
  ExpectRefusal({"an entry past the colours", "Palette entry 4 is no colour of 2 bit planes; " +
                                                  by_entry, true, 2, 0},
                [&] {
                  std::vector<preview::Rgba> five = greens;
                  five.push_back({255, 0, 0, 255});
                  preview::ImageFromIndices(std::vector<std::uint8_t>{0, 3, 4}, 3, 1, five,
                                            Parse("gb"));
                });
  // An entry one past the end of the palette is in no colour, whichever
  // way the picture is read.
  for (const auto& [name, entries] :
       {std::pair{"by colour", std::vector<preview::Rgba>{{255, 255, 255, 255}, {0, 0, 0, 255}}},
        std::pair{"by entry", std::vector<preview::Rgba>{greens[0], greens[1]}}}) {
    ExpectRefusal({name, "Palette entry 2 is not in the picture's palette of 2 entries.", true,
                   1, 1},
                  [&] {
                    preview::ImageFromIndices(std::vector<std::uint8_t>{0, 1, 1, 2}, 2, 2,
                                              entries, Parse("gb"));
                  });
  }
  // The reordered greys beside a red: an exported preview with a stray
  // colour painted into it, which is named at its pixel, not read by entry
  // (entry 1 would be colour 1, but it shows the preview's colour 2).
  ExpectRefusal({"a stray colour among the preview's at other entries",
                 "#ff0000 is not one of the colours the preview draws for 2 bit planes: " +
                     four + ".", true, 3, 0},
                [&] {
                  preview::ImageFromIndices(std::vector<std::uint8_t>{0, 1, 2, 4}, 4, 1,
                                            reordered, Parse("gb"));
                });
  ExpectRefusal({"a transparent entry without a mask",
                 "The pixel is transparent, but the layout has no mask; the colours the "
                 "preview draws for 1 bit plane are #ffffff or #000000.",
                 true, 0, 1},
                [] {
                  const std::vector<preview::Rgba> clear_and_black = {{0, 0, 0, 0}, {0, 0, 0, 255}};
                  preview::ImageFromIndices(std::vector<std::uint8_t>{1, 1, 0, 1}, 2, 2,
                                            clear_and_black, Parse("0"));
                });
  // An image made by a front end is checked too.
  Image made = Draw(kTile, Parse("gb"));
  made.pixels[9] = 4;
  ExpectRefusal({"an index past the colours",
                 "Colour 4 is none of 2 bit planes; the colours the preview draws for 2 bit "
                 "planes are " + four + ".",
                 true, 1, 1},
                [&] { Encode(made, Parse("gb"), {}); });
  made.pixels[9] = kTransparent;
  ExpectRefusal({"transparent without a mask, in Repaint",
                 "The pixel is transparent, but the layout has no mask; the colours the "
                 "preview draws for 2 bit planes are " + four + ".",
                 true, 1, 1},
                [&] { Repaint(kTile, made, Parse("gb"), {}); });
}

TEST(Pictures, SizesThatDontFit) {
  const Image tile = Draw(kTile, Parse("gb"));
  ExpectRefusal({"another size than the preview",
                 "The picture is 8 × 8 pixels, but the preview of the text is 16 × 8 pixels.",
                 false, 0, 0},
                [&] { Repaint(kTile, tile, Parse("gb"), {.bits = 16}); });
  ExpectRefusal({"no whole number of tiles",
                 "The picture is 8 × 8 pixels, which is no whole number of tiles of 8 × 16 "
                 "pixels (layout 0;1/16 at 8 bits a value).",
                 false, 0, 0},
                [&] { Encode(tile, Parse("0;1/16"), {}); });
  ExpectRefusal({"no whole number of values",
                 "The picture is 8 × 8 pixels, which is no whole number of tiles of 6 × 1 "
                 "pixels (layout 0 at 6 bits a value).",
                 false, 0, 0},
                [&] { Encode(tile, Parse("0"), {.bits = 6}); });
  ExpectRefusal({"another width", "The picture is 1 tile wide, but the width asked for is 2.",
                 false, 0, 0},
                [&] { Encode(tile, Parse("gb"), {.width = 2}); });
  ExpectRefusal({"no pixels", "The picture has no pixels.", false, 0, 0},
                [] { Encode(Image{}, Parse("gb"), {}); });
  EXPECT_THROW(preview::ImageFromRgba(std::vector<std::uint8_t>(12), 2, 2, Parse("0")),
               std::invalid_argument);
}

// The text's own refusals come first; a value too narrow for its new number
// is refused at that value.
TEST(Pictures, RepaintRefusesValuesItCantWrite) {
  const std::string_view text = "a[] = {0x1, 0x01};";
  Image picture = Draw(text, Parse("0"), {.bits = 8});
  picture.pixels[2] = 1;   // value 1 becomes 0x21: two digits
  picture.pixels[10] = 1;  // value 2 becomes 0x21 in its two
  try {
    Repaint(text, picture, Parse("0"), {.bits = 8});
    ADD_FAILURE() << "repainted";
  } catch (const preview::PreviewError& error) {
    EXPECT_STREQ(error.what(),
                 "Value 1 (0x1) has 1 digit, too few for 0x21, the number the picture gives it.");
    EXPECT_EQ(error.place(), (conversions::Place{conversions::Input::kText, 7, 10}));
  }
  picture.pixels[2] = 0;
  EXPECT_EQ(Repaint(text, picture, Parse("0"), {.bits = 8}), "a[] = {0x1, 0x21};");
  EXPECT_THROW(Repaint("0xab,0xzz", picture, Parse("0"), {}), preview::PreviewError);
  EXPECT_THROW(Repaint("0xab,0xcd,0xef", picture, Parse("0,1"), {}), preview::PreviewError);
}

// A text read for repainting knows its picture's size before any picture is
// read, refuses another size in Repaint's words, and repaints as Repaint
// does; the text's own refusals come when it is read.
TEST(Pictures, ARepaintTargetKnowsThePicturesSize) {
  const preview::RepaintTarget target(kTile, Parse("gb"), {.bits = 16});
  EXPECT_EQ(target.width(), 16u);
  EXPECT_EQ(target.height(), 8u);
  EXPECT_NO_THROW(target.CheckSize(16, 8));
  ExpectRefusal({"another size",
                 "The picture is 16384 × 16384 pixels, but the preview of the text is 16 × 8 "
                 "pixels.",
                 false, 0, 0},
                [&] { target.CheckSize(16384, 16384); });
  Image picture = Draw(kTile, Parse("gb"), {.bits = 16});
  picture.pixels[15] = 3;  // bit 0 of the first value of both planes
  EXPECT_EQ(target.Repaint(picture), Repaint(kTile, picture, Parse("gb"), {.bits = 16}));
  EXPECT_NE(target.Repaint(picture), kTile);
  EXPECT_THROW(preview::RepaintTarget("0xab,0xzz", Parse("0"), {}), preview::PreviewError);
  EXPECT_THROW(preview::RepaintTarget("0xab,0xcd,0xef", Parse("0,1"), {}), preview::PreviewError);
  EXPECT_THROW(preview::RepaintTarget(kTile, Parse("gb"), {.bits = 65}), std::invalid_argument);
}

// A picture of the arrays chosen goes back into their values alone.
TEST(Pictures, RepaintingTheArraysChosen) {
  const std::string text =
      "const unsigned char pal[] = {0x0f, 0x30, 0x10, 0xzz};\n" + std::string(kTile);
  const auto tile = conversions::ArrayChoice::Only({1});
  const preview::RepaintTarget target(text, Parse("gb"), {}, tile);
  EXPECT_EQ(target.width(), 8u);
  EXPECT_EQ(target.height(), 8u);
  Image picture = Draw(text, Parse("gb"), {}, tile);
  EXPECT_EQ(target.Repaint(picture), text);
  picture.pixels[0] = 3;  // bit 7 of the tile's first value of both planes
  std::string expected = text;
  expected.replace(expected.find("0x3C"), 4, "0xBC");
  expected.replace(expected.find("0x7E"), 4, "0xFE");
  EXPECT_EQ(Repaint(text, picture, Parse("gb"), {}, tile), expected);
  EXPECT_EQ(target.Repaint(picture), expected);
}

TEST(Pictures, NewDataIsCSourceOfAnyBits) {
  Image picture;
  picture.width = 16;
  picture.height = 2;
  picture.colours = 2;
  for (std::size_t i = 0; i < 32; ++i) picture.pixels.push_back(i % 3 == 0 ? 1 : 0);
  const std::pair<Options, std::string> cases[] = {
      {{.bits = 16},
       "/* 16 x 2 pixels: layout 0, 16 bits a value, 1 tile a row */\n"
       "const unsigned short pixels[] = {\n"
       "  0x9249, 0x2492\n"
       "};\n"},
      {{.bits = 4, .width = 4},
       "/* 16 x 2 pixels: layout 0, 4 bits a value, 4 tiles a row */\n"
       "const unsigned char pixels[] = {\n"
       "  0x09, 0x02, 0x04, 0x09, 0x02, 0x04, 0x09, 0x02\n"
       "};\n"},
      {{.bits = 1},
       "/* 16 x 2 pixels: layout 0, 1 bit a value, 16 tiles a row */\n"
       "const unsigned char pixels[] = {\n"
       "  0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, "
       "0x00, 0x01,\n"
       "  0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, "
       "0x01, 0x00\n"
       "};\n"},
  };
  for (const auto& [options, expected] : cases) {
    SCOPED_TRACE(options.bits);
    EXPECT_EQ(preview::NewData(picture, Parse("0"), options, "pixels"), expected);
  }
  picture.width = 32;
  picture.height = 1;
  EXPECT_NE(preview::NewData(picture, Parse("0"), {.bits = 32}, "p")
                .find("const unsigned long p[] = {\n  0x92492492\n};"),
            std::string::npos);
  picture.width = 64;
  picture.height = 1;
  picture.pixels.clear();
  for (std::size_t i = 0; i < 64; ++i) picture.pixels.push_back(i % 3 == 0 ? 1 : 0);
  EXPECT_NE(preview::NewData(picture, Parse("0"), {.bits = 64}, "p")
                .find("const unsigned long long p[] = {\n  0x9249249249249249\n};"),
            std::string::npos);
}

TEST(Pictures, PicturesOfMoreThan8BitsAChannelAreRefused) {
  for (const int bits : {1, 8}) EXPECT_NO_THROW(preview::CheckChannelBits(bits)) << bits;
  EXPECT_THROW(preview::CheckChannelBits(9), preview::PictureError);
  try {
    preview::CheckChannelBits(16);
    ADD_FAILURE() << "accepted";
  } catch (const preview::PictureError& error) {
    EXPECT_STREQ(error.what(),
                 "The picture has 16 bits a colour channel, and the preview's colours have 8: "
                 "save it with 8 bits a channel (or as an indexed PNG) to write it back into "
                 "values.");
    EXPECT_FALSE(error.has_pixel());
  }
}

TEST(Pictures, ArrayNamesAreCIdentifiers) {
  // Words that only some C++ declarations give a meaning are names.
  for (const std::string_view name : {"tile", "_hero", "Hero_2", "icon_10x10", "final", "module"}) {
    EXPECT_NO_THROW(preview::CheckArrayName(name)) << name;
  }
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"", "An array needs a name."},
      {"2hero", "\"2hero\" is no C identifier: an array's name is letters, digits and _, and "
                "does not start with a digit."},
      {"my-hero", "\"my-hero\" is no C identifier: an array's name is letters, digits and _, "
                  "and does not start with a digit."},
      {"a[1]; int b", "\"a[1]; int b\" is no C identifier: an array's name is letters, digits "
                      "and _, and does not start with a digit."},
      {"héro", "\"héro\" is no C identifier: an array's name is letters, digits and _, and "
               "does not start with a digit."},
      {"int", "\"int\" is a keyword of C, which can't name an array: choose another name."},
      {"_Bool", "\"_Bool\" is a keyword of C, which can't name an array: choose another name."},
      // The array is meant for C++ as well.
      {"class", "\"class\" is a keyword of C++, which can't name an array: choose another "
                "name."},
      {"xor_eq", "\"xor_eq\" is a keyword of C++, which can't name an array: choose another "
                 "name."},
      {"co_await", "\"co_await\" is a keyword of C++, which can't name an array: choose "
                   "another name."},
  };
  for (const auto& [name, sentence] : refused) {
    SCOPED_TRACE(name);
    try {
      preview::CheckArrayName(name);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), sentence);
    }
  }
  EXPECT_THROW(preview::NewData(Draw(kTile, Parse("gb")), Parse("gb"), {}, "no name"),
               std::invalid_argument);
}

}  // namespace
