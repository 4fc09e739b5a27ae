// Cross-checks against the formats of real systems: tiles drawn as pixels
// here are encoded into each system's bytes by a small encoder written from
// the format's public description, and converting between any two encodings
// with the same planes must give the other exactly.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "layouts/tests/formats.h"

namespace {

using namespace formats;

struct Encoding {
  std::string_view layout;
  std::string text;
};

void ExpectEveryConversionGivesTheOther(const std::vector<Encoding>& encodings) {
  for (const Encoding& from : encodings) {
    for (const Encoding& to : encodings) {
      SCOPED_TRACE(testing::Message() << "from " << from.layout << " to " << to.layout);
      EXPECT_EQ(layouts::Convert(from.text, layouts::Parse(from.layout),
                                 layouts::Parse(to.layout)),
                to.text);
    }
  }
}

TEST(Formats, TwoBitTilesConvertBetweenSystems) {
  ExpectEveryConversionGivesTheOther({
      {"nes", Exported(Nes(kTwoBitTiles), 2)},
      {"gb", Exported(GameBoy(kTwoBitTiles), 2)},
      {"interleaved2", Exported(GameBoy(kTwoBitTiles), 2)},
      {"planar2", Exported(Planar(kTwoBitTiles, 2), 2)},
  });
}

TEST(Formats, FourBitTilesConvertBetweenSystems) {
  ExpectEveryConversionGivesTheOther({
      {"snes4", Exported(Snes4(kFourBitTiles), 2)},
      {"sms4", Exported(MasterSystem(kFourBitTiles), 2)},
      {"0;1;2;3", Exported(Planar(kFourBitTiles, 4), 2)},
  });
}

// Atari ST words hold 16-pixel rows; the tile orders of the other systems,
// given rows of 16 pixels as 16-bit values, are the same moves.
TEST(Formats, AtariStWordsConvertToTheTileOrders) {
  ExpectEveryConversionGivesTheOther({
      {"st4", Exported(AtariSt(kFourBitSprite), 4)},
      {"sms4", Exported(MasterSystem(kFourBitSprite), 4)},
      {"snes4", Exported(Snes4(kFourBitSprite), 4)},
      {"0;1;2;3", Exported(Planar(kFourBitSprite, 4), 4)},
  });
}

// Split words into the bytes the ST keeps in memory, and join them back.
TEST(Formats, AtariStWordsSplitIntoTheirBytes) {
  const std::string words = OneLine(AtariSt(kFourBitSprite), 4);
  const std::string bytes = OneLine(AtariStBytes(kFourBitSprite), 2);
  EXPECT_EQ(layouts::Split(words), bytes);
  EXPECT_EQ(conversions::JoinBytePairs(bytes), words);
  // As bytes, each plane gives a block of two values a row.
  EXPECT_EQ(layouts::Convert(bytes, layouts::Parse("0,1,2,3/0/2"),
                             layouts::Parse("0;1;2;3/0/2")),
            OneLine(Bytes(Planar(kFourBitSprite, 4)), 2));
}

}  // namespace
