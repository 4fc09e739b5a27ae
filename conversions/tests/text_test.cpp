#include "conversions/text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using namespace conversions::text;

TEST(Text, HalfRoundsTiesToEven) {
  const std::size_t cases[][2] = {{0, 0}, {1, 0}, {2, 1},  {3, 2},  {4, 2},
                                  {5, 2}, {6, 3}, {7, 4},  {9, 4},  {11, 6},
                                  {27, 14}, {33, 16}, {35, 18}, {54, 27}};
  for (const auto& [length, half] : cases) {
    EXPECT_EQ(Half(length), half) << length;
  }
}

// Bytes that are not valid UTF-8 never make a cut read out of bounds or
// split a character that the rule keeps together.
TEST(Text, CharactersOfInvalidUtf8) {
  struct CharCase {
    std::string_view text;
    std::size_t length;
    std::string_view left2;
    std::string_view right2;
    std::string_view less_last;
  };
  const CharCase cases[] = {
      {"", 0, "", "", ""},
      {"abc", 3, "ab", "bc", "ab"},
      {"日本語", 3, "日本", "本語", "日本"},
      // Stray continuation bytes at the start are one character together.
      {"\x80\x80" "ab", 3, "\x80\x80" "a", "ab", "\x80\x80" "a"},
      {"\x80", 1, "\x80", "\x80", ""},
      // A truncated sequence ends where the next character begins.
      {"a\xE6\x97" "b", 3, "a\xE6\x97", "\xE6\x97" "b", "a\xE6\x97"},
      // Continuation bytes glue to the character in front of them.
      {"a\x80\x80\x80", 1, "a\x80\x80\x80", "a\x80\x80\x80", ""},
      {"\xFF\xFE", 2, "\xFF\xFE", "\xFF\xFE", "\xFF"},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Length(c.text), c.length);
    EXPECT_EQ(Left(c.text, 2), c.left2);
    EXPECT_EQ(Right(c.text, 2), c.right2);
    EXPECT_EQ(DropLast(c.text), c.less_last);
  }
}

TEST(Text, PiecesSplitLikeTheMarkers) {
  struct SplitCase {
    std::string_view text;
    std::vector<std::string_view> pieces;
  };
  const SplitCase cases[] = {
      {"", {}},
      {"abc", {"abc"}},
      {"0x", {"", ""}},
      {"a0xb0x", {"a", "b", ""}},
      {"0x0x0", {"", "", "0"}},
      {"00xx0X", {"0", "x0X"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    Pieces pieces(c.text, kValueMarker);
    std::vector<std::string_view> got;
    for (std::string_view piece; pieces.Next(piece);) got.push_back(piece);
    EXPECT_EQ(got, c.pieces);
    EXPECT_EQ(Count(c.text, kValueMarker) + !c.text.empty(), got.size());
  }
}

TEST(Text, TrimSetsAsideAsciiWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t\r\n\v\f a b \n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0" "a"), "\xC2\xA0" "a");  // no-break space stays
}

}  // namespace
