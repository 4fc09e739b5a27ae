// Cross-checks against the formats of real systems: tiles drawn as pixels
// are encoded into each system's values by the small encoders of the
// layouts' tests, written from each format's public description, and the
// preview of every encoding, in its layout, must give those pixels back.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "layouts/layouts.h"
#include "layouts/tests/formats.h"
#include "preview/preview.h"

namespace {

// The pixels of `image` as rows of hexadecimal digits, as formats::Image
// writes them.
std::vector<std::string> Rows(const preview::Image& image) {
  std::vector<std::string> rows(image.height);
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      rows[y] += "0123456789abcdef"[image.at(x, y)];
    }
  }
  return rows;
}

// Tiles of `tile_height` rows stacked top to bottom, set side by side
// instead, `per_row` of them in a row.
std::vector<std::string> SideBySide(const formats::Image& stacked, std::size_t tile_height,
                                    std::size_t per_row) {
  const std::size_t tiles = stacked.size() / tile_height;
  std::vector<std::string> rows(tiles / per_row * tile_height);
  for (std::size_t t = 0; t < tiles; ++t) {
    for (std::size_t y = 0; y < tile_height; ++y) {
      rows[t / per_row * tile_height + y] += stacked[t * tile_height + y];
    }
  }
  return rows;
}

struct Encoding {
  std::string_view layout;
  std::string text;
  int bits;
  const formats::Image* pixels;  // stacked
};

TEST(Formats, ThePreviewOfEveryEncodingGivesItsPixels) {
  using namespace formats;
  const Encoding encodings[] = {
      {"nes", Exported(Nes(kTwoBitTiles), 2), 8, &kTwoBitTiles},
      {"gb", Exported(GameBoy(kTwoBitTiles), 2), 8, &kTwoBitTiles},
      {"interleaved2", Exported(GameBoy(kTwoBitTiles), 2), 8, &kTwoBitTiles},
      {"planar2", Exported(Planar(kTwoBitTiles, 2), 2), 8, &kTwoBitTiles},
      {"snes4", Exported(Snes4(kFourBitTiles), 2), 8, &kFourBitTiles},
      {"sms4", Exported(MasterSystem(kFourBitTiles), 2), 8, &kFourBitTiles},
      {"0;1;2;3", Exported(Planar(kFourBitTiles, 4), 2), 8, &kFourBitTiles},
      {"st4", Exported(AtariSt(kFourBitSprite), 4), 16, &kFourBitSprite},
      {"sms4", Exported(MasterSystem(kFourBitSprite), 4), 16, &kFourBitSprite},
      {"snes4", Exported(Snes4(kFourBitSprite), 4), 16, &kFourBitSprite},
      // Atari ST words as the bytes in memory: each plane a block of two
      // bytes, 16 pixels, a row.
      {"0,1,2,3/0/2", OneLine(AtariStBytes(kFourBitSprite), 2), 8, &kFourBitSprite},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.layout);
    const layouts::Layout layout = layouts::Parse(e.layout);
    const std::vector<std::string> stacked(e.pixels->begin(), e.pixels->end());

    const preview::Image column = preview::Draw(e.text, layout, {.width = 1});
    EXPECT_EQ(column.bits, e.bits);
    EXPECT_EQ(column.colours, layout.plane_count() == 2 ? 4 : 16);
    EXPECT_EQ(Rows(column), stacked);

    // By default, tiles of ROWS rows stand side by side.
    const preview::Image tiled = preview::Draw(e.text, layout);
    if (layout.rows() == 0) {
      EXPECT_EQ(Rows(tiled), stacked);
    } else {
      EXPECT_EQ(Rows(tiled), SideBySide(*e.pixels, layout.rows(),
                                        stacked.size() / layout.rows()));
    }
  }
}

}  // namespace
