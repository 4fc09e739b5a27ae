#include "conversions/conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using conversions::ConversionError;
using conversions::InterleavePlanes;
using conversions::JoinBytePairs;
using conversions::RejoinAtClosers;
using conversions::SplitHalves;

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
      {"0xab,0xcd,0X12", "0xabcd,0X12"},  // 0X is no marker
      // 16-bit values fuse into 32-bit ones: the digits are never read.
      {"0xabcd,0xefgh", "0xabcdefgh"},
      // The whole run of commas and white space behind a first value goes.
      {"0xab, 0xcd", "0xabcd"},
      {"{0xab,\n  0xcd}", "{0xabcd}"},
      {"0xab ,\r\n\t0xcd,\v\f0x12,,0x34", "0xabcd,\v\f0x1234"},
      // A separator of another kind loses its one character.
      {"0xab;0xcd", "0xabcd"},
      {"0xab0xcd", "0xacd"},
      // Second values keep what follows them, line breaks and closers alike.
      {"{0xab,0xcd,\n 0x12,0x34};\n// end", "{0xabcd,\n 0x1234};\n// end"},
      // A separator that is a multi-byte character goes whole.
      {"0xab·0xcd", "0xabcd"},
      {"pré {0xé1,0x日本}; ü", "pré {0xé1日本}; ü"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(JoinBytePairs(c.input), c.expected);
  }
}

// The refused inputs of every conversion, with what the sentence must say.
struct Refusal {
  std::string_view name;
  std::string (*convert)();
  std::vector<std::string_view> mentions;
};

TEST(Conversions, RefuseWithAPlainSentence) {
  const Refusal refusals[] = {
      {"odd count", [] { return JoinBytePairs("0xab,0xcd,0x12"); },
       {"odd number of values", "value 3", "no partner"}},
      {"odd count with trailing comma",
       [] { return JoinBytePairs("0xab,0xcd,0x12,"); }, {"odd", "value 3"}},
      {"odd count, closer behind the last",
       [] { return JoinBytePairs("{0x12,0x34,0x56};"); }, {"odd", "value 3"}},
      {"one value", [] { return JoinBytePairs("0xa"); }, {"odd", "value 1"}},
      {"one-character value without separator",
       [] { return JoinBytePairs("0xa0xcd"); }, {"Value 1", "\"0xa\"", "separator"}},
      {"marker straight after marker", [] { return JoinBytePairs("0x0xab"); },
       {"Value 1 is empty"}},
      {"marker alone", [] { return JoinBytePairs("0x"); }, {"Value 1 is empty"}},
      {"trailing marker as a first value",
       [] { return JoinBytePairs("0xab,0xcd,0x"); }, {"Value 3 is empty"}},
      {"first value only a separator", [] { return JoinBytePairs("0x,0xab"); },
       {"Value 1 is empty"}},
      {"trailing marker as a second value",
       [] { return JoinBytePairs("0xab,0x"); }, {"Value 2 is empty"}},
      {"second value only separators",
       [] { return JoinBytePairs("0x12,0x34,0xab,0x, \n0xcd,0xef"); },
       {"Value 4 is empty"}},

      {"layer 2 shorter",
       [] { return InterleavePlanes("{0xab,0xcd,0xef};{0x12,0x34};"); },
       {"Layer 2 has", "layer 1 has"}},
      {"long text behind the arrays",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};xxxxxxxxxxxx"); },
       {"Layer 2 has 1 value,", "layer 1 has 3 values"}},
      {"empty mask",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", ""); },
       {"mask has 0 values", "layer 1 has 2 values"}},
      {"mask shorter",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0};"); },
       {"mask has 1 value,", "layer 1 has 2 values"}},
      {"mask longer",
       [] {
         return InterleavePlanes("{0xab,0xcd};{0x12,0x34};",
                                 "{0xf0,0x0f,0xff};");
       },
       {"mask has 3 values", "layer 1 has 2 values"}},
      {"bare lists", [] { return InterleavePlanes("0xabcd,0xefgh,0x1234,0x5678,"); },
       {"\"};\"", "4 values would be lost"}},
      {"mask without closer",
       [] { return InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "0xf0,0x0f"); },
       {"1 value after the last \"};\" would be lost"}},
      {"rejoin with values in the tail",
       [] { return RejoinAtClosers("0xab};0xcd,0xef"); },
       {"2 values after the last \"};\" would be lost"}},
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
      // Odd length 33 (k = 16, even): the middle space is in neither half.
      {"{0xabcd,0xefgh}; {0x1234,0x5678};", "0xabcd,0x1234,0xefgh,0x5678,"},
      // Odd length 35 (k = 17, odd): the middle space is in both halves.
      {"{0xab,0xcd,0xef}; {0x12,0x34,0x56};", "0xab,0x12,0xcd,0x34,0xef, 0x56,"},
      // Short text behind the arrays shifts the halves but loses no value.
      {"{0xab,0xcd};{0x12,0x34};xx", "0xab,0x12,0xcd,{0x34,"},
      // White space around the paste is set aside before halving.
      {"{0xab,0xcd};{0x12,0x34};\r\n", "0xab,0x12,0xcd,0x34,"},
      {"  \t{0xab,0xcd};{0x12,0x34};  \n\n", "0xab,0x12,0xcd,0x34,"},
      // Multi-line arrays keep their inner line breaks.
      {"{0xab,\n0xcd};\n{0x12,\n0x34};\n", "0xab,\n0x12,\n0xcd,\n0x34,"},
      // Declaration heads of other lengths, in characters not bytes.
      {"é[] = {0xab,0xcd};e[] = {0x12,0x34};", "0xab,0x12,0xcd,0x34,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(InterleavePlanes(c.input), c.expected);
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
      // A declaration head in front of the mask changes nothing.
      {"{0xab,0xcd};{0x12,0x34};", "mask[] = {0xf0,0x0f};",
       "0xab,0x12,0xf0,0xcd,0x34,0x0f,"},
      // No values in the layers: empty, whatever the mask.
      {"", "{0xf0,0x0f};", ""},
      {"", "", ""},
      {"no values", "0xf0", ""},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layers << " + " << c.mask);
    EXPECT_EQ(InterleavePlanes(c.layers, c.mask), c.expected);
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
    EXPECT_EQ(RejoinAtClosers(c.input), c.expected);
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

}  // namespace
