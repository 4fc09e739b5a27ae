/*
 * Tests the preview, which turns the values found in a text into an indexed picture by following a
 * tile layout and options, along with the helpers that front ends use next to it. Tables of texts,
 * layouts and options are passed to Draw. The results are checked against expected rows, which
 * Rows writes as text, or against the exact sentence and byte span of the PreviewError that Draw
 * throws. Options out of range are checked to raise std::invalid_argument instead. Other tests
 * cover the default number of tiles in a row, the grey palette from ColourOf, the zoom chosen by
 * FitOnScreen and the checkerboard from CheckerFor that marks transparent pixels.
 */
#include "preview/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace {

using layouts::Parse;
using preview::BitOrder;
using preview::CheckerFor;
using preview::ColourOf;
using preview::Draw;
using preview::Image;
using preview::LowPlane;
using preview::MaskBit;
using preview::Options;
using preview::PlanesLayout;
using preview::PreviewError;
using preview::Rgba;

// The image's rows as text, one hexadecimal digit per palette index (up to
// 16 colours) and "." for a transparent pixel, so that a table shows the
// picture.
std::vector<std::string> Rows(const Image& image) {
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < image.height; ++y) {
    std::string row;
    for (std::size_t x = 0; x < image.width; ++x) {
      const preview::Pixel pixel = image.at(x, y);
      // Masking with 15 keeps the lookup inside the digit string for any opaque pixel, so past 16
      // colours different indices share a digit; the tests with 256 colours compare image.pixels
      // instead.
      row += pixel == preview::kTransparent ? '.' : "0123456789abcdef"[pixel & 15];
    }
    rows.push_back(row);
  }
  return rows;
}

// A 2-bit-per-pixel 8 x 8 tile, each row stored low plane first, then high
// plane: a worked example of that format, drawn row by row.
constexpr std::string_view kTile =
    "0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,"
    "0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C";
// Row 0 traced: the low plane is 0x3C = 00111100 and the high plane is 0x7E = 01111110, so each
// pixel is low bit + 2 × high bit, giving 0,2,3,3,3,3,2,0.
const std::vector<std::string> kTileRows = {
    "02333320",  //
    "03000030",  //
    "03000030",  //
    "03000030",  //
    "03133330",  //
    "01113130",  //
    "03131320",  //
    "02333200",
};

TEST(Draw, TwoBitTileRowByRow) {
  // The explicit pattern "0,1" and the preset "gb" must draw identically, which ties the preset to
  // low-then-high byte order.
  for (const std::string_view layout : {"0,1", "gb"}) {
    SCOPED_TRACE(layout);
    const Image image = Draw(kTile, Parse(layout));
    EXPECT_EQ(image.width, 8u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_EQ(image.colours, 4);
    // Eight bits come from the widest value's two hexadecimal digits, since no bits option is
    // given.
    EXPECT_EQ(image.bits, 8);
    // One tile gives one tile per row, matching DefaultWidth's entry {1, 1}.
    EXPECT_EQ(image.tiles_per_row, 1);
    EXPECT_EQ(Rows(image), kTileRows);
  }
}

TEST(Draw, TileInsideCArrayText) {
  // CRLF line ends, a declaration and a comment holding "0x00" must all be skipped, leaving only
  // the 16 tile values.
  const std::string text =
      "const unsigned char tile[] = {\r\n  /* Tile 0x00 */\r\n  " + std::string(kTile) +
      "\r\n};\r\n";
  EXPECT_EQ(Rows(Draw(text, Parse("gb"))), kTileRows);
}

// The arrays chosen alone are drawn: their values, numbered among
// themselves, at the width of their own widest value, whatever the others
// hold.
TEST(Draw, TheArraysChosen) {
  const std::string text = "const unsigned short pal[] = {0x7fff, 0x0000, 0xzz};\n"
                           "const unsigned char tile[] = {" + std::string(kTile) + "};\n";
  // Only({1}) picks the second array, counting from 0, so the palette's four-digit values neither
  // widen the bits nor reach the bad value "0xzz".
  const Image image = Draw(text, Parse("gb"), {}, conversions::ArrayChoice::Only({1}));
  EXPECT_EQ(image.bits, 8);
  EXPECT_EQ(Rows(image), kTileRows);
  try {
    Draw(text, Parse("0"), {}, conversions::ArrayChoice::Only({0}));
    ADD_FAILURE() << "drawn";
  } catch (const PreviewError& error) {
    // The value number counts within the chosen array from 1, while the place below is a byte
    // offset in the whole text.
    EXPECT_EQ(std::string_view(error.what()), "Value 3 (0xzz) is not a hexadecimal number.");
    EXPECT_EQ(error.place().begin, text.find("0xzz"));
  }
  // With no choice, every array is read, so the bad palette value refuses the whole text.
  EXPECT_THROW(Draw(text, Parse("gb")), PreviewError);
}

// A value of 65,535 bytes or more is drawn whole, first or after others: its
// leading zeros leave the number 0x5 within 8 bits.
TEST(Draw, LongValues) {
  // The digit counts straddle 65,535 and 65,536 and go well beyond, each tried as the first value
  // and as the second.
  for (const std::size_t digits : {65533, 65534, 65535, 65536, 65538, 69998}) {
    for (const bool first : {true, false}) {
      SCOPED_TRACE(testing::Message() << digits << " digits, first: " << first);
      // The value has exactly `digits` hexadecimal digits: digits − 1 zeros, then 5.
      const std::string long_value = "0x" + std::string(digits - 1, '0') + "5";
      const std::string text = first ? long_value + ",0xff," : "0xff," + long_value + ",";
      // Fixing 8 bits matters here: by default the width would come from the long value's digits,
      // and more than 16 digits is refused.
      const Options options = {.bits = 8};
      const std::vector<std::string> rows = {"00000101", "11111111"};
      const std::vector<std::string> expected = first ? rows : std::vector{rows[1], rows[0]};
      // PlanesLayout(1) is the pattern "0": one value per pixel row, so each value becomes its own
      // row.
      EXPECT_EQ(Rows(Draw(text, PlanesLayout(1), options)), expected);
    }
  }
}

// The same tile written in any syntax draws the same picture; the width of
// its values comes from the directive or type, or from the largest number.
TEST(Draw, EverySyntaxDrawsTheSamePicture) {
  // The syntaxes are $ hexadecimal with a ; comment, % binary beside decimal, plain C decimal, a
  // bare brace list, and B, 0b, 0x and leading-0 octal together; octal 0102 is 64 + 2 = 66 = 0x42.
  const std::string_view texts[] = {
      "Tile:\n\tdb $3C,$7E,$42,$42,$42,$42,$42,$42 ; rows\n"
      "\tdb $7E,$5E,$7E,$0A,$7C,$56,$38,$7C\n",
      "\t.byte %00111100,%01111110,66,66,66,66,66,66,126,94,126,10,124,86,56,124\n",
      "static const uint8_t tile[]={60,126,66,66,66,66,66,66,126,94,126,10,124,86,56,124};",
      "{60,126,66,66,66,66,66,66,126,94,126,10,124,86,56,124};",
      "const byte tile[] = {B00111100, 0b01111110, 0x42, 0102, 66, 66, 66, 66, "
      "0x7e, 0x5e, 0x7e, 0x0a, 0x7c, 0x56, 0x38, 0x7c};",
  };
  for (const std::string_view text : texts) {
    SCOPED_TRACE(text);
    const Image image = Draw(text, Parse("gb"));
    EXPECT_EQ(image.bits, 8);
    EXPECT_EQ(Rows(image), kTileRows);
  }
  // A long of a Mega Drive tile row is 32 bits wide, with its leading zeros.
  EXPECT_EQ(Draw("\tdc.l $00000001\n", PlanesLayout(1)).width, 32u);
}

// One table row for Draw: the text, the layout pattern, the options, the expected rows and the
// palette size; colours defaults to 2 because most rows use a single plane.
struct Case {
  std::string_view name;
  std::string_view text;
  std::string_view layout;
  Options options;
  std::vector<std::string> rows;
  int colours = 2;
};

TEST(Draw, FollowsTheLayoutAndTheOptions) {
  // Trace of "mask with the low plane second": 0x0f = 00001111 is now the high plane, 0x33 =
  // 00110011 the low plane and 0x81 = 10000001 the mask. Both ends are masked, and the middle
  // pixels are 2 × high + low = 0,1,1,2,2,3, giving ".011223.".
  const Case cases[] = {
      // The plane counts of old, as shorthand layouts.
      {"1 plane, one value per row", "0x3c,0x7e", "0", {}, {"00111100", "01111110"}},
      {"low plane second", "0x3c,0x7e", "0,1", {.low_plane = LowPlane::kSecond},
       {"01333310"}, 4},
      {"two groups per row", "0x3c,0x7e,0x81,0x00", "0", {.width = 2},
       {"0011110001111110", "1000000100000000"}},
      {"two groups per row, 2 planes", "0xf0,0x00,0x0f,0xff", "0,1", {.width = 2},
       {"1111000022223333"}, 4},
      {"least significant bit leftmost", "0x1,0x8,0x3", "0",
       {.bit_order = BitOrder::kLsbFirst}, {"1000", "0001", "1100"}},
      {"least significant bit leftmost, 2 planes", "0x3c,0x7e", "0,1",
       {.bit_order = BitOrder::kLsbFirst}, {"02333320"}, 4},
      {"least significant bit leftmost, uneven", "0x01,0x03,0x00", "0,1,m",
       {.bit_order = BitOrder::kLsbFirst}, {"32000000"}, 4},
      {"mask: a set bit is transparent", "0xff,0x0f,0xf0,0x00,0xff,0x3c", "0,1,m", {},
       {"....3333", "22....22"}, 4},
      {"mask: a set bit is opaque", "0xff,0x0f,0xf0,0x00,0xff,0x3c", "0,1,m",
       {.mask = MaskBit::kOpaque}, {"1111....", "..2222.."}, 4},
      {"mask with the low plane second", "0x0f,0x33,0x81", "0,1,m",
       {.low_plane = LowPlane::kSecond}, {".011223."}, 4},
      {"bits from the widest value", "0xf,0xab", "0", {}, {"00001111", "10101011"}},
      {"leading zeros count for the default", "0x001", "0", {}, {"000000000001"}},
      {"bits chosen smaller than the digits", "0x0f,0x05", "0", {.bits = 4}, {"1111", "0101"}},
      {"bits chosen larger", "0x3", "0", {.bits = 6}, {"000011"}},
      {"odd bits", "0x5,0x2", "0", {.bits = 3}, {"101", "010"}},
      {"upper-case digits", "0xAB,0xCd", "0", {}, {"10101011", "11001101"}},
      {"64 bits", "0x8000000000000001", "0", {}, {"1" + std::string(62, '0') + "1"}},
      {"declaration and closer around the values", "a[] = {0x1,0x2};", "0", {.bits = 2},
       {"01", "10"}},
      // Values found as the conversions find them: comments and names that
      // hold "0x" draw nothing.
      {"comments skipped", "a[] = {0x1, /* 0xzz */ 0x2}; // 0xff", "0", {.bits = 2},
       {"01", "10"}},
      {"0x inside a name", "icon_10x10[] = {0x3};", "0", {}, {"0011"}},

      // More planes: plane k gives bit k, or the other way round.
      {"4 planes", "0x1,0x2,0x3,0x0,0x0,0x1,0x1,0x1", "0,1,2,3", {.bits = 2},
       {"65", "0e"}, 16},
      {"4 planes, low plane second: the highest gives bit 0", "0x1,0x2,0x3,0x0,0x0,0x1,0x1,0x1",
       "0,1,2,3", {.bits = 2, .low_plane = LowPlane::kSecond}, {"6a", "07"}, 16},
      {"planes in another order in the layout", "0x1,0x3,0x2,0x0", "2,0;3;1", {.bits = 2},
       {"95"}, 16},
      {"a gap in the planes leaves none in the colours", "0x3,0x5", "0,2", {.bits = 3},
       {"213"}, 4},
      {"a gap, low plane second", "0x3,0x5", "0,2", {.bits = 3, .low_plane = LowPlane::kSecond},
       {"123"}, 4},
      {"one plane numbered 5", "0x5", "5", {.bits = 3}, {"101"}},
      {"the mask alone draws black", "0x5", "m", {.bits = 3}, {".0."}, 1},
      {"the mask first", "0xc,0xa", "m,0", {.bits = 4}, {"..10"}},
      {"the mask between the planes, opaque when set", "0x3,0xc,0x5", "0,m,1",
       {.bits = 4, .mask = MaskBit::kOpaque}, {"02.."}, 4},

      // Tiles: BLOCK x bits pixels wide, ROWS high, side by side.
      {"two tiles of 2 rows, side by side", "0x1,0x2,0x3,0x0", "0/2", {.bits = 2},
       {"0111", "1000"}},
      {"two tiles in a column", "0x1,0x2,0x3,0x0", "0/2", {.bits = 2, .width = 1},
       {"01", "10", "11", "00"}},
      {"planar tiles", "0x1,0x2,0x3,0x0,  0x1,0x1,0x0,0x0", "0;1/2", {.bits = 2},
       {"2301", "1001"}, 4},
      {"blocks of two values a tile row", "0x1,0x2,0x3,0x0,0x1,0x1,0x2,0x2", "0;1/2/2",
       {.bits = 2}, {"0312", "3120"}, 4},
      {"blocks without ROWS: a tile row each", "0x1,0x2,0x3,0x0", "0/0/2", {.bits = 2},
       {"0110", "1100"}},
      {"blocks without ROWS, two to a row", "0x1,0x2,0x3,0x0", "0/0/2", {.bits = 2, .width = 2},
       {"01101100"}},
      {"interleaved blocks without ROWS", "0x1,0x2,0x3,0x0", "0,1/0/2", {.bits = 2},
       {"2310"}, 4},
  };
  // Trace of "planar tiles" ("0;1/2"): each 2-row tile holds plane 0's rows and then plane 1's.
  // Tile 1 has plane 0 as 01,10 and plane 1 as 11,00, so its rows are 23 and 10. Tile 2 has plane
  // 0 as 01,01 and plane 1 as 00,00, so its rows are 01 and 01. Placed side by side they give
  // "2301" and "1001".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = Draw(c.text, Parse(c.layout), c.options);
    EXPECT_EQ(Rows(image), c.rows);
    // The palette size counts the planes present, not the highest plane number: "0,2" gives 4, "5"
    // gives 2 and a lone "m" gives 1.
    EXPECT_EQ(image.colours, c.colours);
  }
}

// 8 bit planes give 256 greys; transparency stays apart from all of them.
TEST(Draw, EightPlanesAndAMask) {
  std::string text;
  for (int plane = 0; plane < 8; ++plane) text += "0x3,";  // colours 255 and 255
  text += "0x1";                                            // the second left out
  // With 2 bits, all 8 planes set both bits of both pixels, so both are 255. The mask 0x1 = 01
  // sets only the second pixel's bit, which is transparent by default.
  const Image image = Draw(text, Parse("0,1,2,3,4,5,6,7,m"), {.bits = 2});
  EXPECT_EQ(image.colours, 256);
  // kTransparent must differ from 255, so a transparent pixel stays apart from the darkest of 256
  // greys.
  EXPECT_EQ(image.pixels, (std::vector<preview::Pixel>{255, preview::kTransparent}));
  // MaskBit::kOpaque reverses the mask, so the same mask 0x1 now hides the first pixel instead of
  // the second.
  EXPECT_EQ(Draw(text, Parse("0,1,2,3,4,5,6,7,m"), {.bits = 2, .mask = MaskBit::kOpaque}).pixels,
            (std::vector<preview::Pixel>{preview::kTransparent, 255}));
}

// One expected refusal: begin and end are byte offsets into the text, end exclusive, that mark the
// span the error points at.
struct Refusal {
  std::string_view name;
  std::string_view text;
  std::string_view layout;
  Options options;
  std::string_view sentence;
  std::size_t begin;
  std::size_t end;
};

TEST(Draw, RefusesWithASentenceAndAPlace) {
  // Worked spans: "0xé1" ends at 5 because é takes two bytes in UTF-8. The nes case points at
  // 0..3, the first value "0x1" alone. The masked row case covers 0..23, the whole text, because
  // all six values fall in the short last row.
  const Refusal refusals[] = {
      {"not a hexadecimal number", "0xab,0xcd,0xefgh", "0", {},
       "Value 3 (0xefgh) is not a hexadecimal number.", 10, 16},
      {"underscore in a value", "0x1, 0x2_3", "0", {},
       "Value 2 (0x2_3) is not a hexadecimal number.", 5, 10},
      {"non-ASCII in a value", "0xé1", "0", {}, "Value 1 (0xé1) is not a hexadecimal number.",
       0, 5},
      {"wider than the bits", "0x0ff,0x1ff", "0", {.bits = 8},
       "Value 2 (0x1ff) does not fit in 8 bits.", 6, 11},
      {"wider than one bit", "0x1,0x2", "0", {.bits = 1}, "Value 2 (0x2) does not fit in 1 bit.",
       4, 7},
      {"more than 16 digits by default", "0x1,0x00000000000000001", "0", {},
       "Value 2 (0x00000000000000001) has 17 digits; the preview draws values "
       "of at most 16 digits (64 bits).",
       4, 23},
      {"the first of the widest values", "0x1,0x00000000000000001,0x00000000000000002", "0", {},
       "Value 2 (0x00000000000000001) has 17 digits; the preview draws values "
       "of at most 16 digits (64 bits).",
       4, 23},
      // Input in a sentence is shown as the conversions show it.
      {"a C1 control in a value", "0x1,0x\xC2\x9B" "1", "0", {},
       "Value 2 (0x\\u009b1) is not a hexadecimal number.", 4, 9},
      {"a long value", "0x0123456789abcdefghijklmnopqrstuvwxyz", "0", {},
       "Value 1 (0x0123456789abcdefghijkl…) is not a hexadecimal number.", 0, 38},
      {"more than 64 bits of number", "0x10000000000000000", "0", {.bits = 64},
       "Value 1 (0x10000000000000000) does not fit in 64 bits.", 0, 19},
      {"no values", "no values", "0", {}, "The text holds no values to draw.", 0, 9},

      // Values that don't fill whole tiles: the layouts' own sentence.
      {"a group short of a plane", "0xab,0xcd,0xef", "0,1", {},
       "3 values can't be shared equally among 2 planes (0,1): value 3 is left over.", 10, 14},
      {"a tile short", "0x1,0x2,0x3,0x4,0x5", "nes", {},
       "5 values don't fill whole tiles of 16 (nes): values 1 to 5 are left over.", 0, 3},

      // Tiles that don't fill the last row of the picture.
      {"a row short of groups", "0x1,0x2,0x3,0x4", "0", {.width = 3},
       "The values don't fill the last pixel row: 2 values are missing (a row "
       "takes 3 values, and the text has 4 values).",
       12, 15},
      {"a masked row short", "0x1,0x2,0x3,0x4,0x5,0x6", "0,1,m", {.width = 3},
       "The values don't fill the last pixel row: 3 values are missing (a row "
       "takes 3 groups of 3 values, and the text has 6 values).",
       0, 23},
      {"a planar row short: from the first of its values to the last",
       "0x1,0x2,0x3,0x4,0x5,0x6", "0;1", {.width = 2},
       "The values don't fill the last pixel row: 2 values are missing (a row "
       "takes 2 groups of 2 values, and the text has 6 values).",
       8, 23},
      {"a row of blocks short", "0x1,0x2,0x3,0x4,0x5,0x6", "0/0/2", {.width = 2},
       "The values don't fill the last pixel row: 2 values are missing (a row "
       "takes 2 groups of 2 values, and the text has 6 values).",
       16, 23},
      {"a row of tiles short", "0x1,0x2,0x3,0x4,0x5,0x6", "0/2", {.width = 2},
       "The tiles don't fill the last row of the picture: 1 tile is missing (a row "
       "takes 2 tiles, and the text has 3 tiles of 2 values).",
       16, 23},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      Draw(r.text, Parse(r.layout), r.options);
      ADD_FAILURE() << "drew a picture";
    } catch (const PreviewError& error) {
      // Each sentence is compared exactly, so any change of wording has to update these tables.
      EXPECT_EQ(error.what(), r.sentence);
      // Every span here is in Input::kText, the drawn text itself.
      EXPECT_EQ(error.place(), (conversions::Place{conversions::Input::kText, r.begin, r.end}));
    }
  }
}

TEST(Draw, RefusesAnEmptyText) {
  try {
    Draw("", PlanesLayout(1));
    ADD_FAILURE() << "drew a picture";
  } catch (const PreviewError& error) {
    // An empty text has no span to point at, so its place is the default Place.
    EXPECT_EQ(error.place(), (conversions::Place{}));
  }
}

// What conversions::FindValues refuses comes out as a PreviewError, with its
// sentence and place unchanged.
TEST(Draw, PassesOnWhatFindingValuesRefuses) {
  for (std::string_view text :
       {"0x12 /* open", "0xab,0x,0xcd", "\t.byte $1G\n", "const char t[] = {0x1, W};"}) {
    SCOPED_TRACE(text);
    try {
      // A text counts only if FindValues refuses it; if FindValues accepts it, the case fails here
      // and never reaches Draw.
      conversions::FindValues(text);
      ADD_FAILURE() << "FindValues found values";
    } catch (const conversions::ConversionError& expected) {
      try {
        Draw(text, PlanesLayout(1));
        ADD_FAILURE() << "drew a picture";
      } catch (const PreviewError& error) {
        // Draw must pass the finder's sentence and place on unchanged, instead of wording its own
        // refusal.
        EXPECT_STREQ(error.what(), expected.what());
        EXPECT_EQ(error.place(), expected.place());
      }
    }
  }
}

TEST(Draw, RefusesOptionsOutOfRange) {
  struct OptionsCase {
    Options options;
    std::string_view sentence;
  };
  const OptionsCase cases[] = {
      {{.bits = -1},
       "Bits per value must be from 1 to 64, or 0 for the width of the widest "
       "value, not -1."},
      {{.bits = 65},
       "Bits per value must be from 1 to 64, or 0 for the width of the widest "
       "value, not 65."},
      {{.width = -1}, "Groups per row must be from 1 to 65536, or 0 for the default, not -1."},
      {{.width = preview::kMaxGroupsPerRow + 1},
       "Groups per row must be from 1 to 65536, or 0 for the default, not 65537."},
      // 3 x 1431655766 values a row is 2 modulo 2^32: where size_t has 32
      // bits, 4 values would pass for two full rows.
      {{.bits = 63, .width = 1431655766},
       "Groups per row must be from 1 to 65536, or 0 for the default, not 1431655766."},
  };
  for (const OptionsCase& c : cases) {
    SCOPED_TRACE(c.sentence);
    try {
      // These four values draw under PlanesLayout(2) with default options, so each refusal can
      // only come from the option under test; the error type is std::invalid_argument, not
      // PreviewError.
      Draw("0x1,0x2,0x3,0x4", PlanesLayout(2), c.options);
      ADD_FAILURE() << "drew a picture";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.sentence);
    }
  }
}

TEST(PlanesLayout, IsTheShorthandOfOld) {
  EXPECT_EQ(PlanesLayout(1).pattern(), "0");
  EXPECT_EQ(PlanesLayout(2).pattern(), "0,1");
  EXPECT_EQ(PlanesLayout(3).pattern(), "0,1,m");
  // Only 1, 2 and 3 planes have a shorthand; 0 and 4 must throw.
  for (const int planes : {0, 4}) {
    try {
      PlanesLayout(planes);
      ADD_FAILURE() << planes;
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), "Planes must be 1, 2 or 3, not " + std::to_string(planes) + ".");
    }
  }
}

TEST(DefaultWidth, FillsEveryRowWithUpTo16Tiles) {
  // Each expected width is the largest divisor of the tile count not above 16, so every row is
  // full: 24 gives 12, 60 gives 15, 1000 gives 10, and a prime such as 17 gives 1.
  const std::pair<std::size_t, int> tiled[] = {{1, 1},   {2, 2},   {16, 16}, {24, 12}, {256, 16},
                                               {17, 1},  {34, 2},  {18, 9},  {48, 16}, {60, 15},
                                               {1000, 10}};
  for (const auto& [tiles, width] : tiled) {
    SCOPED_TRACE(tiles);
    EXPECT_EQ(preview::DefaultWidth(Parse("gb"), tiles), width);
  }
  // The plane layout "0,1" and the block layout without ROWS both give 1 here, even for 256 and 16
  // tiles, unlike "gb".
  EXPECT_EQ(preview::DefaultWidth(Parse("0,1"), 256), 1);
  EXPECT_EQ(preview::DefaultWidth(Parse("0,1,2,3/0/2"), 16), 1);
}

// The test that matters: the same data held in any two layouts of the same
// planes, converted from one to the other, draws the same picture. Layouts of
// the same ROWS and BLOCK do so at every width; at width 1, where tiles stand
// in a column, every layout of the same BLOCK does.
TEST(Draw, TheSameDataInTwoLayoutsDrawsTheSamePicture) {
  for (const layouts::Preset& from : layouts::kPresets) {
    const layouts::Layout a = Parse(from.name);
    // 36 tiles' worth of values, whatever the tile: 12 tiles a row by default.
    const std::size_t count = a.plane_count() * 8 * 36;
    std::string text = "const unsigned char sprite[] = {\r\n";
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < count; ++i) {
      // A linear congruential step from a fixed seed makes the same pseudo-random bytes on every
      // run; (seed >> 16) & 0xff takes a byte from the upper half.
      seed = seed * 1103515245u + 12345u;
      char value[8];
      // "0xNN," is five characters plus the terminator, which fits in the 8-byte buffer.
      std::snprintf(value, sizeof value, "0x%02X,", (seed >> 16) & 0xff);
      text += value;
      text += i % 16 == 15 ? "\r\n" : " ";
    }
    text += "};\r\n";
    for (const layouts::Preset& to : layouts::kPresets) {
      const layouts::Layout b = Parse(to.name);
      // Conversion is compared only between layouts of the same plane set; other pairs are
      // skipped.
      if (a.planes() != b.planes()) continue;
      SCOPED_TRACE(std::string(from.name) + " to " + std::string(to.name));
      if (from.name == to.name) {
        // Split in two, the values draw alike in the split layout at half
        // the bits (the array's type still says 8).
        EXPECT_EQ(Draw(layouts::Split(text), layouts::SplitLayout(a), {.bits = 4}).pixels,
                  Draw(text, a).pixels);
      }
      const std::string converted = layouts::Convert(text, a, b);
      // Width 1 stacks the tiles in one column, so the tile order alone decides the picture,
      // whatever ROWS the layouts use.
      const Image column = Draw(text, a, {.width = 1});
      EXPECT_EQ(column.pixels, Draw(converted, b, {.width = 1}).pixels);
      EXPECT_EQ(column.width, 8u);
      // Tiled pictures are compared only when both layouts have the same ROWS, as the comment
      // above the test states for same ROWS and BLOCK.
      if (a.rows() == b.rows()) {
        const Image tiled = Draw(text, a);
        const Image tiled_too = Draw(converted, b);
        EXPECT_EQ(tiled.width, tiled_too.width);
        EXPECT_EQ(tiled.pixels, tiled_too.pixels);
        if (a.rows() == 8) {
          // 12 tiles of 8 pixels make 96 pixels across, and 36 / 12 = 3 tile rows of 8 make 24
          // pixels down.
          EXPECT_EQ(tiled.width, 12u * 8);
          EXPECT_EQ(tiled.height, 3u * 8);
        }
      }
    }
  }
}

TEST(Draw, DrawsTheWidestLayout) {
  std::string values;
  // kMaxGroupsPerRow copies of "0x1,", one value for each group of the widest row.
  for (int i = 0; i < preview::kMaxGroupsPerRow; ++i) values += "0x1,";
  const Image wide =
      Draw(values, PlanesLayout(1), {.bits = preview::kMaxBits, .width = preview::kMaxGroupsPerRow});
  // 64 bits × 65,536 groups = 4,194,304 pixels across, in one row.
  EXPECT_EQ(wide.width, 64u * 65536u);
  EXPECT_EQ(wide.height, 1u);
  // The same values as one tile of 65536 rows, and as one tile row of 65536
  // values.
  const Image tall = Draw(values, Parse("0/65536"), {.bits = preview::kMaxBits});
  // With ROWS 65,536, the single tile is one value wide and 64 pixels across.
  EXPECT_EQ(tall.width, 64u);
  EXPECT_EQ(tall.height, 65536u);
  const Image block = Draw(values, Parse("0/1/65536"), {.bits = preview::kMaxBits});
  // With ROWS 1 and BLOCK 65,536, the single tile is one row of every value, as wide as the first
  // image.
  EXPECT_EQ(block.width, 64u * 65536u);
  EXPECT_EQ(block.height, 1u);
}

// One pixel row more than kMaxPixels allows: refused before any pixel is
// made, with the size it would have had.
TEST(Draw, RefusesAnImageOfMorePixelsThanTheLimit) {
  const std::size_t row_pixels = std::size_t{preview::kMaxBits} * preview::kMaxGroupsPerRow;
  // 64 × 65,536 = 4,194,304 pixels a row, and 268,435,456 / 4,194,304 = 64, so 65 rows go one row
  // past the limit.
  const std::size_t rows = preview::kMaxPixels / row_pixels + 1;
  std::string text;
  // Each "0x1," is 4 bytes, so the text holds about 17 million bytes, and reserving avoids
  // repeated regrowth.
  text.reserve(rows * preview::kMaxGroupsPerRow * 4);
  for (std::size_t i = 0; i < rows * preview::kMaxGroupsPerRow; ++i) text += "0x1,";
  const std::pair<std::string_view, Options> cases[] = {
      {"0", {.bits = preview::kMaxBits, .width = preview::kMaxGroupsPerRow}},
      // Tiles of 65536 values in a row, 65 rows of one tile.
      {"0/1/65536", {.bits = preview::kMaxBits, .width = 1}},
  };
  for (const auto& [layout, options] : cases) {
    SCOPED_TRACE(layout);
    try {
      Draw(text, Parse(layout), options);
      ADD_FAILURE() << "drew a picture";
    } catch (const PreviewError& error) {
      EXPECT_STREQ(error.what(),
                   "The image would be 4194304 × 65 pixels; the preview draws at "
                   "most 268435456 pixels.");
      EXPECT_EQ(error.place(),
                (conversions::Place{conversions::Input::kText, 0, text.size() - 1}));
    }
  }
}

TEST(ColourOf, GivesEveryFrontEndThePalette) {
  struct ColourCase {
    preview::Pixel pixel;
    int colours;
    Rgba expected;
  };
  // The greys run from white for 0 to black for colours − 1, evenly spaced: 1 of 8 is 255 − 255/7
  // ≈ 218.6, shown as 219. One colour gives black, and any pixel at or past colours, like
  // kTransparent, gives clear {0,0,0,0}.
  const ColourCase cases[] = {
      {0, 2, {255, 255, 255, 255}},
      {1, 2, {0, 0, 0, 255}},
      {0, 4, {255, 255, 255, 255}},
      {1, 4, {170, 170, 170, 255}},
      {2, 4, {85, 85, 85, 255}},
      {3, 4, {0, 0, 0, 255}},
      {5, 16, {170, 170, 170, 255}},
      {1, 8, {219, 219, 219, 255}},
      {0, 256, {255, 255, 255, 255}},
      {1, 256, {254, 254, 254, 255}},
      {255, 256, {0, 0, 0, 255}},
      {0, 1, {0, 0, 0, 255}},
      {preview::kTransparent, 2, {0, 0, 0, 0}},
      {preview::kTransparent, 4, {0, 0, 0, 0}},
      {preview::kTransparent, 256, {0, 0, 0, 0}},
      {2, 2, {0, 0, 0, 0}},
      {1, 1, {0, 0, 0, 0}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixel) + " of " + std::to_string(c.colours));
    EXPECT_EQ(ColourOf(c.pixel, c.colours), c.expected);
  }
}

TEST(FitOnScreen, LowersTheZoomOrSaysWhyNot) {
  struct FitCase {
    std::size_t width;
    std::size_t height;
    int zoom;
    int expected;
    std::string_view sentence;
  };
  // Worked zooms: 6400 × 3 at 16 falls to 2, since 6400 × 3 = 19,200 passes the 16,384 side limit
  // but 12,800 does not. 1024 × 1024 stops at 4, the 4096 × 4096 that equals the 16,777,216-pixel
  // total. A zoom of 0 becomes 1, and a failure returns zoom 0 with a sentence.
  const FitCase cases[] = {
      {8, 8, 16, 16, ""},
      {8, 8, 0, 1, ""},
      {16384, 1, 16, 1, ""},
      {6400, 3, 16, 2, ""},
      {1024, 1024, 16, 4, ""},
      {2048, 4096, 2, 1, ""},
      {4096, 4096, 1, 1, ""},
      {1, 1, 100000, 4096, ""},
      {19200, 1, 16, 0,
       "The image is 19200 × 1 pixels, too big to show: the preview shows at most "
       "16384 pixels a side; fewer groups per row make it narrower."},
      {8, 16385, 1, 0,
       "The image is 8 × 16385 pixels, too big to show: the preview shows at most "
       "16384 pixels a side; more groups per row make it less tall."},
      {8192, 8192, 1, 0,
       "The image is 8192 × 8192 pixels, too big to show: the preview shows at "
       "most 16777216 pixels in all."},
      // Sides whose product would wrap a 32-bit size_t.
      {65536, 65537, 1, 0,
       "The image is 65536 × 65537 pixels, too big to show: the preview shows at "
       "most 16384 pixels a side; fewer groups per row make it narrower."},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 " at zoom " + std::to_string(c.zoom));
    const preview::Fit fit = preview::FitOnScreen(c.width, c.height, c.zoom);
    // A zoom of 0 signals that the image can't be shown at any zoom, and then the sentence says
    // why.
    EXPECT_EQ(fit.zoom, c.expected);
    EXPECT_EQ(fit.sentence, c.sentence);
  }
}

// Transparency must never pass for a grey, in any palette up to 256
// colours.
TEST(CheckerFor, TintsNoGreyComesNear) {
  for (preview::Scheme scheme : {preview::Scheme::kLight, preview::Scheme::kDark}) {
    // Zoom 16 is given only to obtain the checker; these checks look at its two tints, not the
    // cell size.
    const preview::Checker checker = CheckerFor(16, scheme);
    for (const Rgba& tint : {checker.even, checker.odd}) {
      SCOPED_TRACE(std::to_string(tint.red) + "," + std::to_string(tint.green) + "," +
                   std::to_string(tint.blue));
      EXPECT_EQ(tint.alpha, 255);
      for (int colours : {1, 2, 4, 8, 16, 32, 64, 128, 256}) {
        for (int pixel = 0; pixel < colours; ++pixel) {
          const Rgba grey = ColourOf(static_cast<preview::Pixel>(pixel), colours);
          // Distance is the largest single-channel difference, so the tint has to stand 32 apart
          // on at least one channel from every grey.
          const int distance = std::max({std::abs(tint.red - grey.red),
                                         std::abs(tint.green - grey.green),
                                         std::abs(tint.blue - grey.blue)});
          EXPECT_GE(distance, 32) << "grey " << pixel << " of " << colours;
        }
      }
    }
    // Both cells of a scheme must differ, or the checker would show as a flat colour.
    EXPECT_NE(checker.even, checker.odd);
  }
  EXPECT_NE(CheckerFor(1, preview::Scheme::kLight).even,
            CheckerFor(1, preview::Scheme::kDark).even);
}

TEST(CheckerFor, CellsFitInsideEachPixel) {
  // Each cell is half the zoom, rounded down, but never below 1: 3 gives 1 and 64 gives 32.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {8, 4}, {16, 8}, {64, 32}};
  for (const auto& [zoom, cell] : cases) {
    SCOPED_TRACE(zoom);
    EXPECT_EQ(CheckerFor(zoom, preview::Scheme::kLight).cell, cell);
  }
}

}  // namespace
