#include "preview/preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

namespace {

using preview::BitOrder;
using preview::CheckerFor;
using preview::ColourOf;
using preview::Draw;
using preview::Image;
using preview::Layout;
using preview::LowPlane;
using preview::MaskBit;
using preview::PreviewError;
using preview::Rgba;

// The image's rows as text, one digit per palette index and "." for a
// transparent pixel, so that a table shows the picture.
std::vector<std::string> Rows(const Image& image) {
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < image.height; ++y) {
    std::string row;
    for (std::size_t x = 0; x < image.width; ++x) {
      const std::uint8_t pixel = image.at(x, y);
      row += pixel == preview::kTransparent ? '.' : static_cast<char>('0' + pixel);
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
  const Image image = Draw(kTile, {.planes = 2});
  EXPECT_EQ(image.width, 8u);
  EXPECT_EQ(image.height, 8u);
  EXPECT_EQ(image.colours, 4);
  EXPECT_EQ(image.bits, 8);
  const std::vector<std::string> rows = Rows(image);
  ASSERT_EQ(rows.size(), kTileRows.size());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    SCOPED_TRACE("row " + std::to_string(y));
    EXPECT_EQ(rows[y], kTileRows[y]);
  }
}

TEST(Draw, TileInsideCArrayText) {
  const std::string text =
      "const unsigned char tile[] = {\n  " + std::string(kTile) + "\n};\n";
  EXPECT_EQ(Rows(Draw(text, {.planes = 2})), kTileRows);
}

struct Case {
  std::string_view name;
  std::string_view text;
  Layout layout;
  std::vector<std::string> rows;
  int colours = 2;
};

TEST(Draw, FollowsTheLayout) {
  const Case cases[] = {
      {"1 plane, one value per row", "0x3c,0x7e", {},
       {"00111100", "01111110"}},
      {"low plane second", "0x3c,0x7e",
       {.planes = 2, .low_plane = LowPlane::kSecond},
       {"01333310"}, 4},
      {"two groups per row", "0x3c,0x7e,0x81,0x00", {.width = 2},
       {"0011110001111110", "1000000100000000"}},
      {"two groups per row, 2 planes", "0xf0,0x00,0x0f,0xff", {.planes = 2, .width = 2},
       {"1111000022223333"}, 4},
      {"least significant bit leftmost", "0x1,0x8,0x3",
       {.bit_order = BitOrder::kLsbFirst},
       {"1000", "0001", "1100"}},
      {"least significant bit leftmost, 2 planes", "0x3c,0x7e",
       {.planes = 2, .bit_order = BitOrder::kLsbFirst},
       {"02333320"}, 4},
      {"least significant bit leftmost, uneven", "0x01,0x03,0x00",
       {.planes = 3, .bit_order = BitOrder::kLsbFirst},
       {"32000000"}, 4},
      {"mask: a set bit is transparent", "0xff,0x0f,0xf0,0x00,0xff,0x3c",
       {.planes = 3},
       {"....3333", "22....22"}, 4},
      {"mask: a set bit is opaque", "0xff,0x0f,0xf0,0x00,0xff,0x3c",
       {.planes = 3, .mask = MaskBit::kOpaque},
       {"1111....", "..2222.."}, 4},
      {"mask with the low plane second", "0x0f,0x33,0x81",
       {.planes = 3, .low_plane = LowPlane::kSecond},
       {".011223."}, 4},
      {"bits from the widest value", "0xf,0xab", {},
       {"00001111", "10101011"}},
      {"leading zeros count for the default", "0x001", {}, {"000000000001"}},
      {"bits chosen smaller than the digits", "0x0f,0x05", {.bits = 4},
       {"1111", "0101"}},
      {"bits chosen larger", "0x3", {.bits = 6}, {"000011"}},
      {"odd bits", "0x5,0x2", {.bits = 3}, {"101", "010"}},
      {"upper-case digits", "0xAB,0XCD 0xCd", {}, {"10101011", "11001101"}},
      {"64 bits", "0x8000000000000001", {},
       {"1" + std::string(62, '0') + "1"}},
      {"declaration and closer around the values", "a[] = {0x1,0x2};", {.bits = 2},
       {"01", "10"}},
      // Values found as the conversions find them: comments and names that
      // hold "0x" draw nothing.
      {"comments skipped", "a[] = {0x1, /* 0xzz */ 0x2}; // 0xff", {.bits = 2},
       {"01", "10"}},
      {"0x inside a name", "icon_10x10[] = {0x3};", {}, {"0011"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Image image = Draw(c.text, c.layout);
    EXPECT_EQ(Rows(image), c.rows);
    EXPECT_EQ(image.colours, c.colours);
  }
}

struct Refusal {
  std::string_view name;
  std::string_view text;
  Layout layout;
  std::string_view sentence;
  std::size_t begin;
  std::size_t end;
};

TEST(Draw, RefusesWithASentenceAndAPlace) {
  const Refusal refusals[] = {
      {"not a hexadecimal number", "0xab,0xcd,0xefgh", {},
       "Value 3 (0xefgh) is not a hexadecimal number.", 10, 16},
      {"underscore in a value", "0x1, 0x2_3", {},
       "Value 2 (0x2_3) is not a hexadecimal number.", 5, 10},
      {"non-ASCII in a value", "0xé1", {},
       "Value 1 (0xé1) is not a hexadecimal number.", 0, 5},
      {"wider than the bits", "0x0ff,0x1ff", {.bits = 8},
       "Value 2 (0x1ff) does not fit in 8 bits.", 6, 11},
      {"wider than one bit", "0x1,0x2", {.bits = 1},
       "Value 2 (0x2) does not fit in 1 bit.", 4, 7},
      {"more than 16 digits by default", "0x1,0x00000000000000001", {},
       "Value 2 (0x00000000000000001) has 17 digits; the preview draws values "
       "of at most 16 digits (64 bits).", 4, 23},
      {"more than 64 bits of number", "0x10000000000000000", {.bits = 64},
       "Value 1 (0x10000000000000000) does not fit in 64 bits.", 0, 19},
      {"no values", "no values", {}, "The text holds no values to draw.", 0, 9},
      {"a group short of a plane", "0xab,0xcd,0xef", {.planes = 2},
       "The values don't fill the last pixel row: 1 value is missing (a row "
       "takes 1 group of 2 values, and the text has 3 values).", 10, 14},
      {"a row short of groups", "0x1,0x2,0x3,0x4", {.width = 3},
       "The values don't fill the last pixel row: 2 values are missing (a row "
       "takes 3 values, and the text has 4 values).", 12, 15},
      {"a masked row short", "0x1,0x2,0x3,0x4,0x5", {.planes = 3, .width = 2},
       "The values don't fill the last pixel row: 1 value is missing (a row "
       "takes 2 groups of 3 values, and the text has 5 values).", 0, 19},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      Draw(r.text, r.layout);
      ADD_FAILURE() << "drew a picture";
    } catch (const PreviewError& error) {
      EXPECT_EQ(error.what(), r.sentence);
      EXPECT_EQ(error.place(),
                (conversions::Place{conversions::Input::kText, r.begin, r.end}));
    }
  }
}

TEST(Draw, RefusesAnEmptyText) {
  try {
    Draw("", {});
    ADD_FAILURE() << "drew a picture";
  } catch (const PreviewError& error) {
    EXPECT_EQ(error.place(), (conversions::Place{}));
  }
}

// What conversions::FindValues refuses comes out as a PreviewError, with its
// sentence and place unchanged.
TEST(Draw, PassesOnWhatFindingValuesRefuses) {
  for (std::string_view text : {"0x12 /* open", "0xab,0x,0xcd", "{0X12,0X34};"}) {
    SCOPED_TRACE(text);
    try {
      conversions::FindValues(text);
      ADD_FAILURE() << "FindValues found values";
    } catch (const conversions::ConversionError& expected) {
      try {
        Draw(text, {});
        ADD_FAILURE() << "drew a picture";
      } catch (const PreviewError& error) {
        EXPECT_STREQ(error.what(), expected.what());
        EXPECT_EQ(error.place(), expected.place());
      }
    }
  }
}

TEST(Draw, RefusesALayoutOutOfRange) {
  struct LayoutCase {
    Layout layout;
    std::string_view sentence;
  };
  const LayoutCase cases[] = {
      {{.planes = 0}, "Planes must be 1, 2 or 3, not 0."},
      {{.planes = 4}, "Planes must be 1, 2 or 3, not 4."},
      {{.bits = -1},
       "Bits per value must be from 1 to 64, or 0 for the width of the widest "
       "value, not -1."},
      {{.bits = 65},
       "Bits per value must be from 1 to 64, or 0 for the width of the widest "
       "value, not 65."},
      {{.width = 0}, "Groups per row must be from 1 to 65536, not 0."},
      {{.width = preview::kMaxGroupsPerRow + 1},
       "Groups per row must be from 1 to 65536, not 65537."},
      // 3 x 1431655766 values a row is 2 modulo 2^32: where size_t has 32
      // bits, 4 values would pass for two full rows.
      {{.planes = 3, .bits = 63, .width = 1431655766},
       "Groups per row must be from 1 to 65536, not 1431655766."},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.sentence);
    try {
      Draw("0x1,0x2,0x3,0x4", c.layout);
      ADD_FAILURE() << "drew a picture";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.sentence);
    }
  }
}

TEST(Draw, DrawsTheWidestLayout) {
  std::string values;
  for (int i = 0; i < preview::kMaxGroupsPerRow; ++i) values += "0x1,";
  const Image wide = Draw(values, {.bits = preview::kMaxBits,
                                   .width = preview::kMaxGroupsPerRow});
  EXPECT_EQ(wide.width, 64u * 65536u);
  EXPECT_EQ(wide.height, 1u);
}

// One pixel row more than kMaxPixels allows: refused before any pixel is
// made, with the size it would have had.
TEST(Draw, RefusesAnImageOfMorePixelsThanTheLimit) {
  const std::size_t row_pixels = std::size_t{preview::kMaxBits} * preview::kMaxGroupsPerRow;
  const std::size_t rows = preview::kMaxPixels / row_pixels + 1;
  std::string text;
  text.reserve(rows * preview::kMaxGroupsPerRow * 4);
  for (std::size_t i = 0; i < rows * preview::kMaxGroupsPerRow; ++i) text += "0x1,";
  try {
    Draw(text, {.bits = preview::kMaxBits, .width = preview::kMaxGroupsPerRow});
    ADD_FAILURE() << "drew a picture";
  } catch (const PreviewError& error) {
    EXPECT_STREQ(error.what(),
                 "The image would be 4194304 × 65 pixels; the preview draws at "
                 "most 268435456 pixels.");
    EXPECT_EQ(error.place(),
              (conversions::Place{conversions::Input::kText, 0, text.size() - 1}));
  }
}

TEST(ColourOf, GivesEveryFrontEndThePalette) {
  struct ColourCase {
    std::uint8_t pixel;
    int colours;
    Rgba expected;
  };
  const ColourCase cases[] = {
      {0, 2, {255, 255, 255, 255}},
      {1, 2, {0, 0, 0, 255}},
      {0, 4, {255, 255, 255, 255}},
      {1, 4, {170, 170, 170, 255}},
      {2, 4, {85, 85, 85, 255}},
      {3, 4, {0, 0, 0, 255}},
      {preview::kTransparent, 2, {0, 0, 0, 0}},
      {preview::kTransparent, 4, {0, 0, 0, 0}},
      {2, 2, {0, 0, 0, 0}},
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
    EXPECT_EQ(fit.zoom, c.expected);
    EXPECT_EQ(fit.sentence, c.sentence);
  }
}

// Transparency must never pass for a grey: the palette has 2 and 4 colours
// today, and may grow to 256.
TEST(CheckerFor, TintsNoGreyComesNear) {
  for (preview::Scheme scheme : {preview::Scheme::kLight, preview::Scheme::kDark}) {
    const preview::Checker checker = CheckerFor(16, scheme);
    for (const Rgba& tint : {checker.even, checker.odd}) {
      SCOPED_TRACE(std::to_string(tint.red) + "," + std::to_string(tint.green) + "," +
                   std::to_string(tint.blue));
      EXPECT_EQ(tint.alpha, 255);
      for (int colours : {2, 4, 16, 256}) {
        for (int pixel = 0; pixel < colours; ++pixel) {
          const Rgba grey = ColourOf(static_cast<std::uint8_t>(pixel), colours);
          const int distance = std::max({std::abs(tint.red - grey.red),
                                         std::abs(tint.green - grey.green),
                                         std::abs(tint.blue - grey.blue)});
          EXPECT_GE(distance, 32) << "grey " << pixel << " of " << colours;
        }
      }
    }
    EXPECT_NE(checker.even, checker.odd);
  }
  EXPECT_NE(CheckerFor(1, preview::Scheme::kLight).even,
            CheckerFor(1, preview::Scheme::kDark).even);
}

TEST(CheckerFor, CellsFitInsideEachPixel) {
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {8, 4}, {16, 8}, {64, 32}};
  for (const auto& [zoom, cell] : cases) {
    SCOPED_TRACE(zoom);
    EXPECT_EQ(CheckerFor(zoom, preview::Scheme::kLight).cell, cell);
  }
}

}  // namespace
