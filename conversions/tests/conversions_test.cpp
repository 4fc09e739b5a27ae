#include "conversions/conversions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "test_support.h"

namespace {

using conversions::ConversionError;
using conversions::FindValues;
using conversions::Excerpt;
using conversions::Input;
using conversions::InterleavePlanes;
using conversions::JoinBytePairs;
using conversions::Locate;
using conversions::Location;
using conversions::Position;
using conversions::Positions;
using conversions::Place;
using conversions::RejoinAtClosers;
using conversions::SplitHalves;
using conversions::Value;
using conversions::tests::Outcome;

struct Case {
  std::string_view input;
  std::string_view expected;
};


TEST(JoinBytePairs, Converts) {
  const Case cases[] = {
      {"0xab,0xcd", "0xabcd"},
      {"0xab,0xcd,0x12,0x34,", "0xabcd,0x1234,"},
      {"layer1[] = {0xab,0xcd,0x12,0x34};", "layer1[] = {0xabcd,0x1234};"},
      {"0xAB,0xcd", "0xABcd"},
      {"", ""},
      {"no values here", "no values here"},
      // "0X" in a comment or glued to a name or a value is text.
      {"t_0X10[] = {0xab,0x0X}; // 0X12", "t_0X10[] = {0xab0X}; // 0X12"},
      // 16-bit values fuse into 32-bit ones: the digits are never read.
      {"0xabcd,0xefgh", "0xabcdefgh"},
      // The whole run of commas and white space behind a first value goes.
      {"0xab, 0xcd", "0xabcd"},
      {"{0xab,\n  0xcd}", "{0xabcd}"},
      {"0xab ,\r\n\t0xcd,\v\f0x12,,0x34", "0xabcd,\v\f0x1234"},
      // A separator of another kind loses its one character.
      {"0xab;0xcd", "0xabcd"},
      {"0xab|0xcd", "0xabcd"},
      // Second values keep what follows them, line breaks and closers alike.
      {"{0xab,0xcd,\n 0x12,0x34};\n// end", "{0xabcd,\n 0x1234};\n// end"},
      {"pré {0xé1,0x日本}; ü", "pré {0xé1日本}; ü"},
      // "À" is C3 80: its last byte is a value character like the first.
      {"{0xÀ1,0x2b}", "{0xÀ12b}"},
      // Comments and names that hold "0x" are text.
      {"t[] = {\n  /* Tile 0x00 */\n  0x07,0x07,0x18,0x1F,\n};",
       "t[] = {\n  /* Tile 0x00 */\n  0x0707,0x181F,\n};"},
      {"icon_10x10[] = {0x07,0x07,0x18,0x1F};", "icon_10x10[] = {0x0707,0x181F};"},
      // A "0x" after a non-ASCII character within a value, or in a comment,
      // is neither refused nor a value.
      {"{0xé0x12,0xabcde}; /* é0x12 */", "{0xé0x12abcde}; /* é0x12 */"},
      {"{ // w, h\n0xab, 0xcd,\n0x12, 0x34 };", "{ // w, h\n0xabcd,\n0x1234 };"},
      {"i20x16a[] = {0x01,0x02}; // 0x03", "i20x16a[] = {0x0102}; // 0x03"},
      {"// Leading: 0x\n{0x01,0x02};", "// Leading: 0x\n{0x0102};"},
      // Arrays with an even number of values each join one by one.
      {"a[] = {0x1,0x2};\r\nb[] = {0x3,0x4};", "a[] = {0x12};\r\nb[] = {0x34};"},
      // A closer inside a comment closes nothing.
      {"{0x01,0x02, /* }; */ 0x03,0x04};", "{0x0102, /* }; */ 0x0304};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Outcome([&] { return JoinBytePairs(c.input); }), c.expected);
  }
}

// The refused inputs of every conversion: what the sentence must say, and
// where the fault is.
struct Refusal {
  std::string_view name;
  std::string (*convert)();
  std::vector<std::string_view> mentions;
  Place place;
};

constexpr Input kText = Input::kText;
constexpr Input kMask = Input::kMask;

TEST(Conversions, RefuseWithAPlainSentenceAndThePlace) {
  const Refusal refusals[] = {
      {"odd count", [] { return JoinBytePairs("0xab,0xcd,0x12"); },
       {"odd number of values", "value 3 (0x12)", "no partner"}, {kText, 10, 14}},
      {"odd count with trailing comma",
       [] { return JoinBytePairs("0xab,0xcd,0x12,"); }, {"odd", "value 3"},
       {kText, 10, 14}},
      {"odd count, closer behind the last",
       [] { return JoinBytePairs("{0x12,0x34,0x56};"); }, {"odd", "value 3"},
       {kText, 11, 15}},
      {"one value", [] { return JoinBytePairs("0xa"); }, {"odd", "value 1 (0xa)"},
       {kText, 0, 3}},
      {"a second 0x inside a value marks nothing",
       [] { return JoinBytePairs("0xab0xcd"); }, {"odd", "value 1 (0xab0xcd)"},
       {kText, 0, 8}},
      {"marker alone", [] { return JoinBytePairs("0x"); }, {"Value 1 is empty"},
       {kText, 0, 2}},
      {"trailing marker as a first value",
       [] { return JoinBytePairs("0xab,0xcd,0x"); }, {"Value 3 is empty"},
       {kText, 10, 12}},
      {"first value only a separator", [] { return JoinBytePairs("0x,0xab"); },
       {"Value 1 is empty"}, {kText, 0, 2}},
      {"trailing marker as a second value",
       [] { return JoinBytePairs("0xab,0x"); }, {"Value 2 is empty"}, {kText, 5, 7}},
      {"separator and one more character",
       [] { return JoinBytePairs("0xab ;0xcd"); },
       {"Values 1 (0xab) and 2 (0xcd) are not neighbours", "\" ;\""},
       {kText, 4, 6}},
      {"two other characters", [] { return JoinBytePairs("0xab;;0xcd"); },
       {"not neighbours"}, {kText, 4, 6}},
      {"a comment between a pair",
       [] { return JoinBytePairs("0xab, /* x */ 0xcd"); }, {"not neighbours"},
       {kText, 4, 14}},
      {"two values, one empty, the first named",
       [] { return JoinBytePairs("0x,0x"); }, {"Value 1 is empty"}, {kText, 0, 2}},
      {"a line break between a pair",
       [] { return JoinBytePairs("0xab;\r\n0xcd"); },
       {"not neighbours", "\";\\r\\n\""}, {kText, 4, 7}},
      {"a line break between a pair, LF",
       [] { return JoinBytePairs("0xab;\n0xcd"); }, {"\";\\n\""}, {kText, 4, 6}},
      {"terminal controls between a pair",
       [] { return JoinBytePairs("0xab\033]0;x\007;0xcd"); },
       {"\"\\x1b]0;x\\x07;\""}, {kText, 4, 11}},
      // Each array up to its "};" joins on its own: an odd one is named.
      {"an odd array among several",
       [] { return JoinBytePairs("a[] = {0x1,0x2,0x3};b[] = {0x4,0x5,0x6};"); },
       {"Array 1, which starts on line 1, has an odd number of values (3): "
        "value 3 (0x3), its last, has no partner."},
       {kText, 15, 18}},
      {"an odd array further down, after a comment",
       [] {
         return JoinBytePairs(
             "/* Tile 0x00 */\r\na[] = {0x01,0x02};\r\n// Tile 0x01\r\n"
             "b[] = {0x03,0x04,\r\n  0x05};\r\nc[] = {0x06,0x07};\r\n");
       },
       {"Array 2, which starts on line 4, has an odd number of values (3): "
        "value 5 (0x05), its last"},
       {kText, 72, 76}},
      // xxd -i writes a size line between arrays: the array starts at its "{".
      {"an odd array behind xxd's size line",
       [] {
         return JoinBytePairs(
             "unsigned char a_bin[] = {\n  0x01, 0x02\n};\nunsigned int a_bin_len = 2;\n"
             "unsigned char b_bin[] = {\n  0x03, 0x04, 0x05\n};\nunsigned int b_bin_len = 3;\n");
       },
       {"Array 2, which starts on line 5", "(3): value 5 (0x05)"}, {kText, 110, 114}},
      {"the last array odd",
       [] { return JoinBytePairs("a[] = {0x1,0x2};\nb[] = {0x3};\n"); },
       {"Array 2, which starts on line 2", "(1): value 3 (0x3)"}, {kText, 24, 27}},
      {"a stray 0X among 0x",
       [] { return JoinBytePairs("a[] = {0xC000,0xC000,0XE000,0XFFFF};"); },
       {"Value 3 (0XE000) is written with \"0X\"", "lower-case \"0x\""},
       {kText, 21, 27}},
      {"a stray 0X after an empty value, the first named",
       [] { return JoinBytePairs("0x,0X12"); }, {"Value 1 is empty"}, {kText, 0, 2}},
      {"a 24-character value shown whole",
       [] { return JoinBytePairs("0x123456789abcdef0123456"); },
       {"(0x123456789abcdef0123456)"}, {kText, 0, 24}},
      {"a 25-character value cut",
       [] { return JoinBytePairs("0x123456789abcdef01234567"); },
       {"(0x123456789abcdef0123456…)"}, {kText, 0, 25}},
      {"widths differ", [] { return JoinBytePairs("{0x3,0x12}"); },
       {"Values 1 (0x3) and 2 (0x12)", "same number of digits"}, {kText, 1, 9}},
      {"upper-case markers only",
       [] { return JoinBytePairs("a[] = {0X12,0X34};"); },
       {"\"0X\"", "lower-case \"0x\""}, {kText, 7, 11}},
      {"unclosed comment", [] { return JoinBytePairs("{0x01,0x02, /* 0x03,0x04};"); },
       {"\"/*\"", "never closed"}, {kText, 12, 14}},
      {"a value after non-ASCII text", [] { return JoinBytePairs("é = {0xé,0x}"); },
       {"Value 2 is empty"}, {kText, 11, 13}},
      // A "0x" glued to a non-ASCII character could be part of a name.
      {"a value glued to a no-break space",
       [] { return JoinBytePairs("a[]={0x11,\u00a00x22,0x33,\u00a00x44};"); },
       {"Value 2 (0x22) stands right after \"\u00a0\" (U+00A0), a character outside "
        "ASCII, so the value can't be told apart", "put a space or a comma in front of it"},
       {kText, 12, 16}},
      {"a byte-order mark glued to a value by cat, line 2",
       [] { return JoinBytePairs("0x11,0x22,\n\ufeff0x33,0x44,0x55,\n"); },
       {"Value 3 (0x33) stands right after", "(U+FEFF)"}, {kText, 14, 18}},
      {"0X glued to a no-break space", [] { return JoinBytePairs("0x11,0x22,\u00a00X33"); },
       {"Value 3 (0X33) stands right after"}, {kText, 12, 16}},
      {"a value glued to an invalid byte", [] { return JoinBytePairs("0x11,\xc3" "0x22"); },
       {"Value 2 (0x22) stands right after \"\\xc3\", a character"}, {kText, 6, 10}},

      {"layer 2 shorter",
       [] { return InterleavePlanes("{0xab,0xcd,0xef};{0x12,0x34};"); },
       {"Layer 2 has 2 values, but layer 1 has 3 values"}, {kText, 11, 15}},
      {"layer 2 longer", [] { return InterleavePlanes("{0xab};{0x12,0x34};"); },
       {"Layer 2 has 2 values, but layer 1 has 1 value"}, {kText, 13, 17}},
      {"values behind the second array",
       [] { return InterleavePlanes("{0xabcd};{0x12};0x34"); },
       {"1 value after the second array would be lost"}, {kText, 16, 20}},
      {"layer 1 without values", [] { return InterleavePlanes("{};{0x12};"); },
       {"Layer 1 has no values, but layer 2 has 1 value"}, {kText, 4, 8}},
      {"a comment in front of an empty layer 1",
       [] { return InterleavePlanes("/* the hero, 16x16 */ {};{0xab};"); },
       {"Layer 1 has no values"}, {kText, 26, 30}},
      {"three arrays",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};{0x56,0x78};"); },
       {"more than two arrays"}, {kText, 34, 36}},
      {"the middle inside a value",
       [] { return InterleavePlanes("a[] = {0xab,0xcd,0x12,0x34};"); },
       {"middle", "value 2 (0xcd)"}, {kText, 12, 16}},
      {"the middle inside a comment",
       [] { return InterleavePlanes("0xab, /* a long comment here */ 0xcd,"); },
       {"middle", "comment"}, {kText, 6, 8}},
      {"a brace without its semicolon",
       [] { return InterleavePlanes("{0xab,0xcd}{0x12,0x34};"); },
       {"\"}{\" stands behind value 2 of layer 1 (0xcd)"}, {kText, 10, 12}},
      {"a size line between values",
       [] { return InterleavePlanes("{0x00, 16, 0x80};{0xc0, 0xff};"); },
       {"\"16\" stands behind value 1 of layer 1 (0x00)"}, {kText, 7, 9}},
      {"upper-case layers",
       [] { return InterleavePlanes("{0XAB,0XCD};{0X12,0X34};"); },
       {"lower-case"}, {kText, 1, 5}},
      {"a stray 0X in the layers",
       [] { return InterleavePlanes("{0xab,0XCD};{0x12,0x34};"); },
       {"Value 2 (0XCD) is written with \"0X\""}, {kText, 6, 10}},
      {"a stray 0X in the mask",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0,0X0F};"); },
       {"Value 2 of the mask (0X0F)", "lower-case"}, {kMask, 6, 10}},
      {"a value glued to an ideographic space in the layers",
       [] { return InterleavePlanes("{0x11,0x22};{0x33,\u30000x44};"); },
       {"Value 4 (0x44) stands right after", "(U+3000)"}, {kText, 21, 25}},
      {"a value glued to a letter in the mask",
       [] { return InterleavePlanes("{0x11,0x22};{0x33,0x44};", "{é0x12,0x0f};"); },
       {"Value 1 of the mask (0x12) stands right after \"é\" (U+00E9)"}, {kMask, 3, 7}},
      {"the middle inside the closer",
       [] { return InterleavePlanes("0xab};0xcd"); },
       {"The middle of the sprite text falls inside a \"};\""}, {kText, 4, 6}},
      {"halved at an odd length, a value at the middle",
       [] { return InterleavePlanes("a[] = {0xab,0xcd,  0x12};"); },
       {"middle", "value 2 (0xcd)"}, {kText, 12, 16}},
      {"halved, a comment at the middle",
       [] { return InterleavePlanes("a[] = {0xab, 0xcd /* a */,0x12,0x34};"); },
       {"middle", "comment"}, {kText, 18, 20}},
      {"a line comment that would hide the next value",
       [] { return InterleavePlanes("0xab, // a\n0xcd,  };"); },
       {"A \"//\" comment behind value 1 of layer 1 (0xab) would hide"},
       {kText, 6, 10}},
      {"layer 2 without a comma behind its last value",
       [] { return InterleavePlanes("0xab,0xcd,0x12,0x34", "{0xf0,0x0f};"); },
       {"No comma stands behind value 2 of layer 2 (0x34)"}, {kText, 15, 19}},
      {"the comma between the halves dropped",
       [] { return InterleavePlanes("{0xcd ,0xab};"); },
       {"No comma stands behind value 1 of layer 1 (0xcd) before the middle"},
       {kText, 5, 6}},
      {"the comma between the halves in layer 2",
       [] { return InterleavePlanes("0x3a09  ,0xD1hh,", "{0xC80E};"); },
       {"value 1 of layer 1 (0x3a09) before the middle"}, {kText, 6, 8}},
      {"a comment and no comma at the middle",
       [] { return InterleavePlanes("0xa/**/  0xb};"); },
       {"No comma stands behind value 1 of layer 1 (0xa)"}, {kText, 3, 7}},
      {"arrays without commas",
       [] { return InterleavePlanes("{0xab 0xcd};{0x12 0x34};"); },
       {"No comma stands behind value 1 of layer 1 (0xab)"}, {kText, 5, 6}},
      {"empty value in the layers",
       [] { return InterleavePlanes("{0xab,0x};{0x12,0x34};"); },
       {"Value 2 is empty"}, {kText, 6, 8}},
      {"empty mask",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", ""); },
       {"mask has 0 values", "layer 1 has 2 values"}, {kMask, 0, 0}},
      {"mask without values, a declaration and a comment",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "m[] = {}; // 0x\r\n"); },
       {"mask has 0 values"}, {kMask, 17, 17}},
      {"mask shorter",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0};"); },
       {"mask has 1 value,", "layer 1 has 2 values"}, {kMask, 5, 5}},
      {"mask shorter, over lines with a comment behind its last value",
       [] {
         return InterleavePlanes("{0xab,0xcd,0xef};{0x12,0x34,0x56};",
                                 "mask[] = {\r\n  0xf0, /* 0x0f */ 0x0f\r\n};\r\n");
       },
       {"mask has 2 values,", "layer 1 has 3 values"}, {kMask, 35, 35}},
      {"mask longer",
       [] {
         return InterleavePlanes("{0xab,0xcd};{0x12,0x34};",
                                 "{0xf0,0x0f,0xff};");
       },
       {"mask has 3 values", "layer 1 has 2 values"}, {kMask, 11, 15}},
      {"empty value in the mask",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0,0x};"); },
       {"Value 2 of the mask is empty"}, {kMask, 6, 8}},
      {"upper-case mask",
       [] { return InterleavePlanes("{0xab};{0x12};", "m[] = {0XF0};"); },
       {"lower-case"}, {kMask, 7, 11}},
      {"bare lists", [] { return InterleavePlanes("0xabcd,0xefgh,0x1234,0x5678,"); },
       {"\"};\"", "4 values would be lost"}, {kText, 0, 6}},
      {"mask without closer",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "0xf0,0x0f"); },
       {"1 value after the last \"};\" would be lost"}, {kMask, 5, 9}},
      {"rejoin with values in the tail",
       [] { return RejoinAtClosers("0xab};0xcd,0xef"); },
       {"2 values after the last \"};\" would be lost"}, {kText, 6, 10}},
      {"rejoin with a value in the tail",
       [] { return RejoinAtClosers("0xab};0xcd"); },
       {"1 value after the last \"};\" would be lost"}, {kText, 6, 10}},
      {"rejoin with a comment never closed", [] { return RejoinAtClosers("/*"); },
       {"never closed"}, {kText, 0, 2}},
      {"rejoin with a stray 0X", [] { return RejoinAtClosers("0xab};0XCD};"); },
       {"Value 2 (0XCD)"}, {kText, 6, 10}},
      {"rejoin with a value glued to a zero-width space",
       [] { return RejoinAtClosers("0xab};\u200b0xcd};"); },
       {"Value 2 (0xcd) stands right after", "(U+200B)"}, {kText, 9, 13}},
      {"values found one by one", [] {
         FindValues("{0x12, /* 0x34");
         return std::string();
       },
       {"never closed"}, {kText, 7, 9}},
      {"values found one by one, two empty", [] {
         FindValues("0x,0x");
         return std::string();
       },
       {"Value 1 is empty"}, {kText, 0, 2}},
      {"values found one by one, one glued to a byte-order mark", [] {
         FindValues("0xC000,\ufeff0xE000");
         return std::string();
       },
       {"Value 2 (0xE000) stands right after", "(U+FEFF)"}, {kText, 10, 16}},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      const std::string result = r.convert();
      ADD_FAILURE() << "converted to \"" << result << "\"";
    } catch (const ConversionError& e) {
      const std::string_view sentence = e.what();
      for (std::string_view mention : r.mentions) {
        EXPECT_NE(sentence.find(mention), std::string_view::npos)
            << "\"" << sentence << "\" does not mention \"" << mention << "\"";
      }
      EXPECT_EQ(sentence.back(), '.') << sentence;
      EXPECT_EQ(sentence.find_first_of("\n\r\033\007"), std::string_view::npos)
          << sentence;
      EXPECT_EQ(e.place(), r.place)
          << "place " << static_cast<int>(e.place().input) << " ["
          << e.place().begin << ", " << e.place().end << ") for: " << sentence;
    }
  }
}

TEST(InterleavePlanes, TwoPlanes) {
  const Case cases[] = {
      {"layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};",
       "0xabcd,0x1234,0xefgh,0x5678,"},
      {"{0xabcd,0xefgh};{0x1234,0x5678};", "0xabcd,0x1234,0xefgh,0x5678,"},
      {"", ""},
      {"no values", ""},
      {"{};{};", ""},
      // Two arrays are cut at their closers, whatever their declarations.
      {"a[] = {0xab,0xcd};\nmask[] = {0x12,0x34};", "0xab,0x12,0xcd,0x34,"},
      {"drum[] = {\n  16, 16,\n  0x00, 0x80\n};\ndrumMask[] = {\n  0xc0, 0xff\n};",
       "0x00, 0xc0, 0x80\n,0xff\n,"},
      {"{0xab,0xcd};{0x12,0x34};xx", "0xab,0x12,0xcd,0x34,"},
      {"{0xab,0xcd,0xef}; {0x12,0x34,0x56};", "0xab,0x12,0xcd,0x34,0xef,0x56,"},
      {"/* hero, 16x16 */\r\n{0xab,0xcd};\r\n{0x12,0x34};\r\n",
       "0xab,0x12,0xcd,0x34,"},
      {"unsigned char x[] = {0xab, 0xcd};\nunsigned int x_len = 2;\n"
       "unsigned char y[] = {0x12, 0x34};\nunsigned int y_len = 2;\n",
       "0xab, 0x12, 0xcd,0x34,"},
      // Comments between values go with the value in front of them.
      {"{0xab, /* 0x00 */ 0xcd};{0x12, // };\n 0x34};",
       "0xab, /* 0x00 */ 0x12, // };\n 0xcd,0x34,"},
      // One array holding both planes, or bare lists, are halved.
      {"{0xab,0xcd,0x12,0x34};", "0xab,0x12,0xcd,0x34,"},
      // Odd length 33 (k = 16, even): the middle space is in neither half.
      {"{0xabcd,0xefgh,  0x1234,0x5678 };", "0xabcd,0x1234,0xefgh, 0x5678 ,"},
      // Odd length 31 (k = 15, odd): the middle space is in both.
      {"{0xabcd,0xefgh, 0x1234,0x5678};", "0xabcd,0x1234,0xefgh, 0x5678,"},
      // White space around the paste is set aside before halving.
      {"{0xab,0xcd,0x12,0x34};\r\n", "0xab,0x12,0xcd,0x34,"},
      {"  \t{0xab,0xcd};{0x12,0x34};  \n\n", "0xab,0x12,0xcd,0x34,"},
      // Multi-line arrays keep their inner line breaks.
      {"{0xab,\n0xcd};\n{0x12,\n0x34};\n", "0xab,\n0x12,\n0xcd,0x34,"},
      // Declaration heads of other lengths, in characters not bytes.
      {"é[] = {0xab,0xcd};e[] = {0x12,0x34};", "0xab,0x12,0xcd,0x34,"},
      // Halved where a value ends exactly at the cut: it is layer 1's.
      {"{0xab, 0xcd,0x12,0x34};", "0xab, 0x12,0xcd,0x34,"},
      // Halved where a comment ends exactly at the middle.
      {"0xa, /**/  0xb, };", "0xa, /**/0xb, ,"},
      // A middle between the CR and the LF of a line end: the line end stays
      // whole, behind layer 1's last value.
      {"0xab,\r\n0xcd};", "0xab,\r\n0xcd,"},
      {"{\r\n0x00,0x01,\r\n0x02,0x03,\r\n};\r\n", "0x00,0x02,0x01,\r\n0x03,\r\n,"},
      // A trailing comma gives two commas, which a C list allows.
      {"{0xab,\n0xcd,\n};{0x12,0x34};", "0xab,\n0x12,0xcd,\n,0x34,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Outcome([&] { return InterleavePlanes(c.input); }), c.expected);
  }
}

TEST(InterleavePlanes, TwoPlanesAndMask) {
  struct MaskCase {
    std::string_view layers;
    std::string_view mask;
    std::string_view expected;
  };
  const MaskCase cases[] = {
      {"{0xab,0xcd};{0x12,0x34};", "{0xf0,0x0f};", "0xab,0x12,0xf0,0xcd,0x34,0x0f,"},
      // Bare-list layers convert when the mask carries the closer.
      {"0xab,0xcd,0x12,0x34,", "{0xf0,0x0f};", "0xab,0x12,0xf0,0xcd,0x34,0x0f,"},
      {"0xab,0xcd,0x12,0x34,", "{0xf0,0x0f}; // mask", "0xab,0x12,0xf0,0xcd,0x34,0x0f,"},
      // A declaration head in front of the mask changes nothing.
      {"{0xab,0xcd};{0x12,0x34};", "mask[] = {0xf0,0x0f};",
       "0xab,0x12,0xf0,0xcd,0x34,0x0f,"},
      {"img[] = {0xab,0xcd};\r\nimg2[] = {0x12,0x34};\r\n",
       "img_mask[] = {0xf0, /* 0x00 */ 0x0f };\r\n",
       "0xab,0x12,0xf0, /* 0x00 */ 0xcd,0x34,0x0f ,"},
      // One array holding both planes: what follows its "};" is dropped.
      {"sprite[] = {0xab,0x12}; // 16x16 é", "{0xf0};", "0xab,0x12,0xf0,"},
      {"sprite[] = {0xab,0x12};/* 16x16 */", "{0xf0};", "0xab,0x12,0xf0,"},
      // No values in the layers: empty, whatever the mask.
      {"", "{0xf0,0x0f};", ""},
      {"", "", ""},
      {"no values", "0xf0", ""},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << " + " << c.mask);
    EXPECT_EQ(Outcome([&] { return InterleavePlanes(c.layers, c.mask); }), c.expected);
  }
}

TEST(FindValues, FindsValuesByTheRulesOfCText) {
  struct ValuesCase {
    std::string_view text;
    std::vector<Value> values;
  };
  const ValuesCase cases[] = {
      {"", {}},
      {"a[] = {0xab, /* 0x00 */ 0xcd};", {{7, 11}, {24, 28}}},
      {"icon_10x10[] = {0x07};", {{16, 20}}},
      {"0xab0xcd // 0x12", {{0, 8}}},
      {"0x12 /* 0X34 */, t_0X1, 0x0X2", {{0, 4}, {24, 29}}},
      {"0xÀ1,", {{0, 5}}},  // "À" is C3 80
      {"0xé0x12, /* é0x1 */ icon_10x10", {{0, 8}}},
  };
  for (const ValuesCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindValues(c.text), c.values);
  }
  // The argument that a refusal names.
  try {
    FindValues("0x,", Input::kMask);
    ADD_FAILURE() << "an empty value was found";
  } catch (const ConversionError& e) {
    EXPECT_EQ(e.place(), (Place{Input::kMask, 0, 2}));
  }
}

// A value's length is right whatever it is and wherever it starts: values
// of 65,535 bytes and more are kept apart from the usual short ones, and a
// value may start blocks before the one it ends in.
TEST(FindValues, LongValuesAtAnyPlace) {
  for (const std::size_t length : {65534, 65535, 65536, 65537, 65538, 65539, 65540, 70000}) {
    for (const std::string& head : {std::string(), std::string("0x12,"), std::string(60, ' ') + "0x1,"}) {
      SCOPED_TRACE(testing::Message() << length << " bytes after " << head.size());
      const std::string text = head + "0x" + std::string(length - 2, 'a') + ",0x34";
      std::vector<Value> expected;
      if (!head.empty()) expected.push_back({head.find("0x"), head.size() - 1});
      expected.push_back({head.size(), head.size() + length});
      expected.push_back({text.size() - 4, text.size()});
      EXPECT_EQ(FindValues(text), expected);
    }
  }
}

// What a sentence shows of input: nothing that could drive a terminal or
// break the line, nothing but valid UTF-8, and at most 24 characters.
TEST(Excerpt, EscapesControlsAndAbridges) {
  using namespace std::string_literals;
  const std::string a24(24, 'a');
  std::string ni24;
  for (int i = 0; i < 24; ++i) ni24 += "日";
  std::string esc24;
  for (int i = 0; i < 24; ++i) esc24 += "\\x1b";
  const struct {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"0xab", "0xab"},
      {"0xé1 日本 😀", "0xé1 日本 😀"},
      // printf '0xab\033]0;x\007;0xcd' would retitle a terminal.
      {"0xab\033]0;x\007;0xcd", "0xab\\x1b]0;x\\x07;0xcd"},
      {"\t\r\n\v\f\x7f"s + '\0', "\\t\\r\\n\\x0b\\x0c\\x7f\\x00"},
      {"a\\x1b", "a\\\\x1b"},  // input that looks like an escape
      // C1 controls, which a terminal may obey as ESC sequences; the
      // no-break space after them is printable.
      {"\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0", "\\u0080\\u009b\\u009f\xC2\xA0"},
      // Bytes of no valid UTF-8 character: stray, truncated, overlong,
      // surrogate.
      {"0x\xff\x80", "0x\\xff\\x80"},
      {"\xE6\x97" "a", "\\xe6\\x97a"},
      {"\xC0\xAF", "\\xc0\\xaf"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      // 24 characters stay whole; from 25, 24 and "…".
      {a24, a24},
      {a24 + "b", a24 + "…"},
      {ni24, ni24},
      {ni24 + "日", ni24 + "…"},
      {std::string(23, 'a') + "😀", std::string(23, 'a') + "😀"},
      {a24 + "😀", a24 + "…"},
      {std::string(30, '\033'), esc24 + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    EXPECT_EQ(Excerpt(c.input), c.expected);
  }
  // Escaped escapes alike and keeps the whole, as a file's name needs.
  EXPECT_EQ(conversions::Escaped("tiles\033[2J.h"), "tiles\\x1b[2J.h");
  EXPECT_EQ(conversions::Escaped(a24 + "b\n"), a24 + "b\\n");
}

TEST(Locate, LinesColumnsAndUtf16Units) {
  struct LocateCase {
    std::string_view text;
    std::size_t begin;
    std::size_t end;
    Location expected;
  };
  const LocateCase cases[] = {
      {"", 0, 0, {{1, 1, 0}, {1, 1, 0}}},
      {"abc", 0, 3, {{1, 1, 0}, {1, 4, 3}}},
      {"ab\ncd", 3, 4, {{2, 1, 3}, {2, 2, 4}}},
      // LF, CR LF and a lone CR each end one line.
      {"ab\r\ncd", 4, 4, {{2, 1, 4}, {2, 1, 4}}},
      {"ab\r\ncd", 3, 3, {{2, 1, 3}, {2, 1, 3}}},  // between its CR and LF
      {"ab\rcd", 3, 3, {{2, 1, 3}, {2, 1, 3}}},
      {"a\r\rb", 3, 3, {{3, 1, 3}, {3, 1, 3}}},
      {"a\n\r\n\rb", 5, 5, {{4, 1, 5}, {4, 1, 5}}},
      {"\t\tx", 2, 3, {{1, 3, 2}, {1, 4, 3}}},
      // Columns count characters; UTF-16 counts two units beyond U+FFFF.
      {"é日x", 5, 6, {{1, 3, 2}, {1, 4, 3}}},
      {"😀,0xcd", 5, 9, {{1, 3, 3}, {1, 7, 7}}},
      {"日\r\n😀x", 5, 10, {{2, 1, 3}, {2, 3, 6}}},
      // A place inside a character widens to the whole character.
      {"a日b", 2, 4, {{1, 2, 1}, {1, 3, 2}}},
      {"a😀b", 1, 2, {{1, 2, 1}, {1, 3, 3}}},
      {"a😀b", 3, 3, {{1, 2, 1}, {1, 3, 3}}},
      // Offsets beyond the end stand for it; an end before the begin for it.
      {"ab", 1, 99, {{1, 2, 1}, {1, 3, 2}}},
      {"ab", 5, 9, {{1, 3, 2}, {1, 3, 2}}},
      {"abc", 2, 1, {{1, 3, 2}, {1, 3, 2}}},
      // Bytes that are no valid UTF-8 follow the conversions' rule: a
      // continuation byte glues to the character in front of it.
      {"\xff\xff\xc3x", 3, 3, {{1, 4, 5}, {1, 4, 5}}},
      {"\x80\x80x", 2, 2, {{1, 2, 1}, {1, 2, 1}}},
      {"a\x80\x80x", 3, 3, {{1, 2, 1}, {1, 2, 1}}},
      {"\n\x80x", 2, 2, {{2, 1, 1}, {2, 1, 1}}},
  };
  for (const LocateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.text))
                                    << " [" << c.begin << ", " << c.end << ")");
    const Location found = Locate(c.text, c.begin, c.end);
    EXPECT_EQ(found.begin, c.expected.begin)
        << found.begin.line << ":" << found.begin.column << " u" << found.begin.utf16;
    EXPECT_EQ(found.end, c.expected.end)
        << found.end.line << ":" << found.end.column << " u" << found.end.utf16;
    // Positions places a byte as Locate places a begin, and several in one
    // pass: every byte of the text, and past its end.
    const std::size_t one[] = {c.begin};
    EXPECT_EQ(Positions(c.text, one), std::vector<Position>{c.expected.begin});
    std::vector<std::size_t> every;
    std::vector<Position> located;
    for (std::size_t at = 0; at <= c.text.size() + 1; ++at) {
      every.push_back(at);
      located.push_back(Locate(c.text, at, at).begin);
    }
    EXPECT_EQ(Positions(c.text, every), located);
  }
}

TEST(SplitHalves, CutsByCharacterCountTiesToEven) {
  struct HalvesCase {
    std::string_view text;
    std::string_view first;
    std::string_view second;
  };
  const HalvesCase cases[] = {
      {"", "", ""},
      {"a", "", ""},          // k = 0: the only character is the middle one
      {"abc", "ab", "bc"},    // k = 1: "b" is in both
      {"abcd", "ab", "cd"},
      {"abcde", "ab", "de"},  // k = 2: "c" is in neither
      {"abcdefg", "abcd", "defg"},
      // The same cuts with multi-byte characters in place of ASCII.
      {"éé日本", "éé", "日本"},
      {"é日本", "é日", "日本"},
      {"ab日de", "ab", "de"},
      {"日本語日本語日", "日本語日", "日本語日"},
      {"a[] = {0xé};日[] = {0x日};", "a[] = {0xé};", "日[] = {0x日};"},
  };
  for (const HalvesCase& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [first, second] = SplitHalves(c.text);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
}

// Long texts are counted in blocks; the cut must still fall on the same
// character, wherever the multi-byte characters stand.
TEST(SplitHalves, LongTextsCutAtTheSameCharacter) {
  const std::string_view units[] = {"a", "é", "日", "\U0001F600"};
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::string first;
    std::string second;
    for (std::size_t i = 0; i < 301; ++i) {
      first += units[(i + shift) % 4];
      second += units[(i * 3 + shift) % 4];
    }
    SCOPED_TRACE(shift);
    // An even length: the halves meet exactly.
    const std::string even = first + second;
    const auto [left, right] = SplitHalves(even);
    EXPECT_EQ(left, first);
    EXPECT_EQ(right, second);
    // 2 * 301 + 1 characters, k = 301 odd: the middle one is in both halves.
    const std::string odd = first + "日" + second;
    const auto [left_odd, right_odd] = SplitHalves(odd);
    EXPECT_EQ(left_odd, first + "日");
    EXPECT_EQ(right_odd, "日" + second);
  }
}

// Halving counted one character at a time, to check the block-wise count
// against: every length from 0 to 200, with a multi-byte character at each
// offset in turn, so that block boundaries fall on every kind of byte.
TEST(SplitHalves, MatchesACharacterByCharacterCount) {
  for (const std::string_view wide : {"é", "日", "\U0001F600"}) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t at = 0; at < std::max<std::size_t>(length, 1); ++at) {
        std::vector<std::string> characters;
        for (std::size_t i = 0; i < length; ++i) {
          characters.emplace_back(i == at ? wide : std::string_view(i % 2 ? "b" : "a"));
        }
        std::string text;
        for (const std::string& c : characters) text += c;
        const std::size_t k = length / 2;
        const std::size_t half = length % 2 == 1 && k % 2 == 1 ? k + 1 : k;
        std::string first;
        std::string second;
        for (std::size_t i = 0; i < half; ++i) first += characters[i];
        for (std::size_t i = length - half; i < length; ++i) second += characters[i];

        const auto [left, right] = SplitHalves(text);
        ASSERT_EQ(left, first) << "length " << length << ", wide at " << at;
        ASSERT_EQ(right, second) << "length " << length << ", wide at " << at;
      }
    }
  }
}

TEST(RejoinAtClosers, TurnsClosersIntoCommasAndDropsTheTail) {
  const Case cases[] = {
      {"0xabcd,0x1234,0xefgh};0x5678};", "0xabcd,0x1234,0xefgh,0x5678,"},
      {"a};b};tail", "a,b,"},
      {"};", ","},
      {"no closer", ""},
      {"", ""},
      {"ab}cd;", ""},  // "}" and ";" apart are no closer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Outcome([&] { return RejoinAtClosers(c.input); }), c.expected);
  }
}

// Any size converts: far more values than a 16-bit counter could number.
TEST(Conversions, LargeInputsConvertInFull) {
  constexpr int kPairs = 50000;
  std::string bytes = "big[] = {";
  std::string words;
  std::string layer1 = "{";
  std::string layer2 = "{";
  std::string mask = "{";
  std::string interleaved;
  std::string triplets;
  for (int i = 0; i < kPairs; ++i) {
    const std::string a = std::to_string(i % 90 + 10);
    const std::string b = std::to_string(i * 7 % 90 + 10);
    const char* sep = i + 1 < kPairs ? "," : "};";
    bytes += "0x" + a + ",0x" + b + sep;
    words += "0x" + a + b + (i + 1 < kPairs ? "," : "");
    layer1 += "0x" + a + "," ;
    layer2 += "0x" + b + ",";
    mask += "0xff,";
    interleaved += "0x" + a + ",0x" + b + ",";
    triplets += "0x" + a + ",0x" + b + ",0xff,";
  }
  layer1.back() = '}';
  layer1 += ";";
  layer2.back() = '}';
  layer2 += ";";
  mask.back() = '}';
  mask += ";";

  EXPECT_EQ(JoinBytePairs(bytes), "big[] = {" + words + "};");
  // Both planes have the same length, so the halves meet between them.
  ASSERT_EQ(layer1.size(), layer2.size());
  EXPECT_EQ(InterleavePlanes(layer1 + layer2), interleaved);
  EXPECT_EQ(InterleavePlanes(layer1 + layer2, mask), triplets);
}

// Files written the way real tools write them: a tile export with CR LF and
// comments that hold "0x", xxd -i output, a bitmap with pixel-art comments,
// an image and mask pair whose declarations differ in length, an "0X" export,
// and words with a stray "0X" among "0x".
class Fixtures : public testing::Test {
 protected:
  static std::string Read(std::string_view name) {
    return conversions::tests::ReadFixture(name);
  }
};

TEST_F(Fixtures, Convert) {
  struct FixtureCase {
    std::string_view input;
    std::string (*convert)(std::string_view);
    std::string_view expected;
  };
  const FixtureCase cases[] = {
      {"tiles_crlf.h", JoinBytePairs, "tiles_crlf.joined.h"},
      {"xxd.h", JoinBytePairs, "xxd.joined.h"},
      {"bitmap_art.h", JoinBytePairs, "bitmap_art.joined.h"},
      {"drum_pair.h", [](std::string_view t) { return InterleavePlanes(t); },
       "drum_pair.interleaved.txt"},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.convert(Read(c.input)), Read(c.expected));
  }
}

TEST_F(Fixtures, Refused) {
  struct RefusedCase {
    std::string_view input;
    std::string (*convert)(std::string_view);
    std::string_view at;  // the text at the place of the fault
  };
  const RefusedCase cases[] = {
      // One array halved: the middle falls inside a value.
      {"xxd.h", [](std::string_view t) { return InterleavePlanes(t); }, "0x00"},
      {"epaper_upper.h", JoinBytePairs, "0X00"},
      {"epaper_upper.h", [](std::string_view t) { return InterleavePlanes(t); }, "0X00"},
      // A stray "0X" among "0x" values: the first is shown, wherever it is.
      {"runner_mask_mixed_case.h", JoinBytePairs, "0XE0002000"},
      {"runner_mask_mixed_case.h",
       [](std::string_view t) { return InterleavePlanes(t); }, "0XE0002000"},
      {"runner_mask_mixed_case.h",
       [](std::string_view t) { return InterleavePlanes("{0x1,0x2};{0x3,0x4};", t); },
       "0XE0002000"},
      // One array halved: its long head comment moves the middle, and layer 2
      // gets more values than layer 1; the first without a partner is shown.
      {"tiles_crlf.h", [](std::string_view t) { return InterleavePlanes(t); }, "0xFF"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.input);
    const std::string text = Read(c.input);
    try {
      c.convert(text);
      ADD_FAILURE() << "converted";
    } catch (const ConversionError& e) {
      const Place& place = e.place();
      EXPECT_EQ(std::string_view(text).substr(place.begin, place.end - place.begin),
                c.at) << e.what();
    }
  }
}

}  // namespace
