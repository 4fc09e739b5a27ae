// The parts of spriteconv-cli without I/O: where a refusal is shown.

#include "cli/cli.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"

namespace {

using conversions::ConversionError;
using conversions::Input;
using conversions::Place;

TEST(PositionOfTest, CountsLinesAndCharacters) {
  struct Case {
    std::string_view text;
    std::size_t offset;
    cli::TextPosition expected;
  };
  const Case cases[] = {
      {"", 0, {1, 1}},
      {"abc", 0, {1, 1}},
      {"abc", 2, {1, 3}},
      {"abc", 3, {1, 4}},              // the end of the text
      {"ab\ncd", 3, {2, 1}},
      {"ab\r\ncd", 4, {2, 1}},         // CR LF is one line break
      {"ab\r\ncd", 3, {2, 1}},         // between its CR and LF
      {"ab\rcd", 3, {2, 1}},           // a lone CR ends a line
      {"a\r\rb", 3, {3, 1}},
      {"a\n\r\n\rb", 5, {4, 1}},
      {"a\n\nb", 3, {3, 1}},
      {"é日x", 5, {1, 3}},             // two bytes, three bytes, one
      {"\t\tx", 2, {1, 3}},            // a tab is one character
      {"\xEF\xBB\xBF" "ab", 4, {1, 2}},   // a byte-order mark is no column
      {"\xEF\xBB\xBF" "\nab", 5, {2, 2}},
      {"a\xEF\xBB\xBF" "b", 4, {1, 3}},   // only at the start
      {"\xff\xff\xc3x", 3, {1, 4}},   // stray bytes: each a character but the continuation
      {"\x80\x80x", 2, {1, 2}},        // the first byte starts one, whatever it is
      {"a\x80\x80x", 3, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text))
                                    << " at " << c.offset);
    const cli::TextPosition position = cli::PositionOf(c.text, c.offset);
    EXPECT_EQ(position.line, c.expected.line);
    EXPECT_EQ(position.column, c.expected.column);
  }
}

TEST(DescribeRefusalTest, NamesTheInputAndThePlaceInIt) {
  struct Case {
    std::string name;
    std::vector<std::string> inputs;
    std::vector<std::string_view> texts;
    Place place;
    std::string expected;
  };
  const std::string bom = "\xEF\xBB\xBF";
  const std::string with_bom = bom + "a,\n 0x";
  const Case cases[] = {
      {"File", {"sprite.h"}, {"a,\n 0x"}, {Input::kText, 4, 6}, "sprite.h:2:2: why"},
      {"Stdin", {"-"}, {"a,\n 0x"}, {Input::kText, 4, 6}, "<stdin>:2:2: why"},
      // The conversion saw the text without its byte-order mark.
      {"ByteOrderMark", {"sprite.h"}, {with_bom}, {Input::kText, 4, 6}, "sprite.h:2:2: why"},
      {"ByteOrderMarkOnFirstLine", {"sprite.h"}, {with_bom}, {Input::kText, 0, 1},
       "sprite.h:1:1: why"},
      {"MaskIsTheSecondInput", {"planes.h", "-"}, {"{0x1};{0x2};", "x\n0x"},
       {Input::kMask, 2, 4}, "<stdin>:2:1: why"},
      {"LayersOfThree", {"-", "mask.h"}, {"{0x1};{0x2};", "x\n0x"}, {Input::kText, 7, 10},
       "<stdin>:1:8: why"},
      {"PlaceAtTheEnd", {"sprite.h"}, {"0xab"}, {Input::kText, 4, 4}, "sprite.h:1:5: why"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::Conversion conversion{cli::Command::kInterleave, c.inputs};
    EXPECT_EQ(cli::DescribeRefusal(conversion, c.texts, ConversionError("why", c.place)),
              c.expected);
  }
}

TEST(LineBreakAfterTest, AddsOneWhereMissing) {
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,"), "\n");
  EXPECT_EQ(cli::LineBreakAfter(""), "\n");
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,\n"), "");
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,\r\n"), "");
}

}  // namespace
