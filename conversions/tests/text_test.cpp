#include "scanner.h"
#include "text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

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
  };
  const CharCase cases[] = {
      {"", 0, "", ""},
      {"abc", 3, "ab", "bc"},
      {"日本語", 3, "日本", "本語"},
      // Stray continuation bytes at the start are one character together.
      {"\x80\x80" "ab", 3, "\x80\x80" "a", "ab"},
      {"\x80", 1, "\x80", "\x80"},
      // A truncated sequence ends where the next character begins.
      {"a\xE6\x97" "b", 3, "a\xE6\x97", "\xE6\x97" "b"},
      // Continuation bytes glue to the character in front of them.
      {"a\x80\x80\x80", 1, "a\x80\x80\x80", "a\x80\x80\x80"},
      {"\xFF\xFE", 2, "\xFF\xFE", "\xFF\xFE"},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(Length(c.text), c.length);
    EXPECT_EQ(Left(c.text, 2), c.left2);
    EXPECT_EQ(Right(c.text, 2), c.right2);
  }
}

// Each token with its kind and bytes; comments hide markers and closers, and
// "0x" is a marker only after a character that can't be part of a value.
TEST(Scanner, FindsValuesClosersAndComments) {
  using K = conversions::scan::Token::Kind;
  struct Found {
    K kind;
    std::size_t begin;
    std::size_t end;
    bool operator==(const Found&) const = default;
  };
  struct ScanCase {
    std::string_view text;
    std::vector<Found> tokens;
  };
  const ScanCase cases[] = {
      {"", {}},
      {"{0xab,0xcd};", {{K::kValue, 1, 5}, {K::kValue, 6, 10}, {K::kCloser, 10, 12}}},
      {"/* Tile 0x00 }; */0x07", {{K::kBlockComment, 0, 18}, {K::kValue, 18, 22}}},
      {"0x1 // 0x2 };\r\n0x3",
       {{K::kValue, 0, 3}, {K::kLineComment, 4, 13}, {K::kValue, 15, 18}}},
      {"icon_10x10 i20x16a 0xab0xcd", {{K::kValue, 19, 27}}},
      {"0x,0X12 0x", {{K::kValue, 0, 2}, {K::kUpperValue, 3, 7}, {K::kValue, 8, 10}}},
      {"0xé1,", {{K::kValue, 0, 5}}},
      // Glued to a non-ASCII byte: the first "0x" of a run that is no value.
      {"é0x1é0x2 0xé0x3 /* é0x4 */",
       {{K::kGluedValue, 2, 10}, {K::kValue, 11, 18}, {K::kBlockComment, 19, 30}}},
      {"}0x1;/0x2", {{K::kValue, 1, 4}, {K::kValue, 6, 9}}},
      {"} ; /*/ 0x1", {{K::kUnclosedComment, 4, 6}}},
      {"a/**/b/*/0x1*/", {{K::kBlockComment, 1, 5}, {K::kBlockComment, 6, 14}}},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.text);
    conversions::scan::Scanner scanner(c.text);
    std::vector<Found> got;
    for (auto t = scanner.Next(); t.kind != K::kEnd; t = scanner.Next()) {
      got.push_back({t.kind, t.begin, t.end});
    }
    EXPECT_EQ(got, c.tokens);
  }
}

// A range sees the markers of the whole text: the character in front of a
// "0x" counts even when it lies before the range.
TEST(Scanner, RangesSeeTheWholeText) {
  using conversions::scan::Scanner;
  using K = conversions::scan::Token::Kind;
  Scanner inside("a0x1 0x2", 1, 8);
  const auto first = inside.Next();
  EXPECT_EQ(first.kind, K::kValue);
  EXPECT_EQ(first.begin, 5u);
  Scanner cut("0x12 };", 0, 6);  // the closer does not fit in the range
  EXPECT_EQ(cut.Next().kind, K::kValue);
  EXPECT_EQ(cut.Next().kind, K::kEnd);
}

TEST(Text, TrimSetsAsideAsciiWhiteSpaceOnly) {
  EXPECT_EQ(Trim(" \t\r\n\v\f a b \n"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0" "a"), "\xC2\xA0" "a");  // no-break space stays
}

}  // namespace
