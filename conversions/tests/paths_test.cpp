// Each conversion by blocks against the same by tokens (paths.h): where the
// first gives a result, it is the second's, and the second does not refuse
// the text; and text of the usual kind, as tools export it, goes by blocks.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "conversions/conversions.h"
#include "paths.h"
#include "test_support.h"

namespace {

namespace paths = conversions::paths;
using conversions::tests::Outcome;
using conversions::tests::ReadFixture;

// The bytes the lexer reads at a time.
constexpr std::size_t kBlockBytes = 64;

void ExpectJoinAgrees(std::string_view text) {
  if (const std::optional<std::string> fast = paths::JoinBytePairsByBlocks(text)) {
    EXPECT_EQ(*fast, Outcome([text] { return paths::JoinBytePairsByTokens(text); }))
        << testing::PrintToString(std::string(text));
  }
}

// FindValues by blocks, where it reads the text, as by tokens.
void ExpectFindAgrees(std::string_view text) {
  if (const std::optional<conversions::ValueIndex> fast =
          paths::FindValuesByBlocks(text, conversions::Input::kText)) {
    EXPECT_EQ(conversions::tests::Reading(text, *fast),
              conversions::tests::Reading(text, [&] {
                return paths::FindValuesByTokens(text, conversions::Input::kText);
              }))
        << testing::PrintToString(std::string(text));
  }
}

void ExpectInterleaveAgrees(std::string_view layers, const std::string_view* mask) {
  if (const std::optional<std::string> fast = paths::InterleavePlanesByBlocks(layers, mask)) {
    EXPECT_EQ(*fast,
              Outcome([layers, mask] { return paths::InterleavePlanesByTokens(layers, mask); }))
        << testing::PrintToString(std::string(layers)) << " with the mask "
        << (mask ? testing::PrintToString(std::string(*mask)) : "none");
  }
}

// `count` values of `digits` digits in an array, with a comment in front of
// every 8, CR LF line ends and `head` in front, as a tile export writes them.
std::string Export(std::string_view head, int count, int digits, char first_digit) {
  std::string text(head);
  for (int i = 0; i < count; ++i) {
    if (i % 8 == 0) text += "\r\n  /* Tile 0x" + std::to_string(i / 8) + " */ ";
    text += "0x" + std::string(static_cast<std::size_t>(digits),
                               static_cast<char>(first_digit + i % 6));
    text += i + 1 < count ? "," : "\r\n";
  }
  return text + "};\r\n";
}

TEST(Paths, ExportsGoByBlocks) {
  const std::string join_texts[] = {
      ReadFixture("tiles_crlf.h"),
      ReadFixture("xxd.h"),
      ReadFixture("bitmap_art.h"),
      Export("const unsigned char icon_10x10[] = {", 200, 2, 'a'),
      Export("// 0x00 = off\nt[] = {", 64, 4, '0'),
      "",
      "no values",
  };
  for (const std::string& text : join_texts) {
    SCOPED_TRACE(text);
    const std::optional<std::string> fast = paths::JoinBytePairsByBlocks(text);
    ASSERT_TRUE(fast.has_value());
    EXPECT_EQ(*fast, paths::JoinBytePairsByTokens(text));
    ASSERT_TRUE(paths::FindValuesByBlocks(text, conversions::Input::kText).has_value());
    ExpectFindAgrees(text);
  }

  const std::string mask = Export("mask[] = {", 40, 2, 'A');
  const std::string_view mask_view = mask;
  struct LayersCase {
    std::string layers;
    const std::string_view* mask;
  };
  const LayersCase layers_cases[] = {
      {ReadFixture("drum_pair.h"), nullptr},
      {Export("layer1[] = {", 40, 4, 'a') + Export("layer2[] = {", 40, 4, '0'), nullptr},
      {"\r\n" + Export("a[] = {", 40, 2, 'a') + "/* 0x99 }; */" +
           Export("b[] = {", 40, 2, '0') + "// end 0x00\r\n",
       &mask_view},
  };
  for (const LayersCase& c : layers_cases) {
    SCOPED_TRACE(c.layers);
    const std::optional<std::string> fast = paths::InterleavePlanesByBlocks(c.layers, c.mask);
    ASSERT_TRUE(fast.has_value());
    EXPECT_EQ(*fast, paths::InterleavePlanesByTokens(c.layers, c.mask));
  }
}

// A line comment of 3 + `count` bytes, in front of a text or an array, that
// moves what follows it along within the blocks.
std::string Shift(std::size_t count) { return "//" + std::string(count, '-') + "\n"; }

// An array of `rows` rows of two 2-digit values, each row with a comment
// that holds a multi-byte character, and CR LF.
std::string Rows(std::string_view head, int rows) {
  std::string text(head);
  for (int row = 0; row < rows; ++row) {
    text += "  /* 0x0" + std::to_string(row) + " 日 */ 0xab,0xcd";
    text += row + 1 < rows ? ",\r\n" : "\r\n};\r\n";
  }
  return text;
}

// What a fault or a rarer form is made of, and what the usual text holds.
constexpr std::string_view kInsertions[] = {
    "0x", "0X12", "0xab,", "0xab", "0xé", "0xé1", ",", "};", "{", "/*", "*/", "//",
    "/* c */", "\r\n", "\n", "é", "日", "a", " ",
    // What the reader of every syntax tells apart.
    "60", "0b01", "B01", "$3C", "#", "\n#if 1\n", "=", "[16]", "\n.byte ", "\ndb $1,"};

// What may stand in place of a value, which keeps the count of values: faults
// and values of other widths, in bytes or in characters.
constexpr std::string_view kValues[] = {"0x",   "0X12", "0xé", "0xé1", "0x1",
                                        "0xabc", "0x_9", "60",  "W",    "0x1ff"};

// Markers, comment openers and closers, closers, CR LF and multi-byte
// characters at every place within a block: the usual text, moved along a
// byte at a time, goes by blocks; and each insertion at each byte of it, and
// each value put in place of each of its values (a fault, a rarer form, or
// text that changes nothing), leaves the two ways agreeing.
TEST(Paths, EveryPieceAtEveryByte) {
  const std::string list = Rows("const unsigned char icon_10x10[] = { // 0x00 é\r\n", 3);
  const std::string layer1 = Rows("layer1[] = {\r\n", 3);
  const std::string layer2 = Rows("layer2[] = {\r\n", 3);
  const std::string mask = Rows("mask[] = {\r\n", 3);
  ASSERT_GT(mask.size(), kBlockBytes);

  for (std::size_t count = 0; count < kBlockBytes; ++count) {
    SCOPED_TRACE(count);
    const std::string text = Shift(count) + list;
    const std::optional<std::string> joined = paths::JoinBytePairsByBlocks(text);
    ASSERT_TRUE(joined.has_value());
    EXPECT_EQ(*joined, paths::JoinBytePairsByTokens(text));
    ASSERT_TRUE(paths::FindValuesByBlocks(text, conversions::Input::kText).has_value());
    ExpectFindAgrees(text);

    const std::string layers = Shift(count) + layer1 + Shift(count) + layer2;
    const std::string shifted_mask = Shift(count) + mask;
    const std::string_view mask_view = shifted_mask;
    for (const std::string_view* m : {static_cast<const std::string_view*>(nullptr), &mask_view}) {
      const std::optional<std::string> interleaved = paths::InterleavePlanesByBlocks(layers, m);
      ASSERT_TRUE(interleaved.has_value());
      EXPECT_EQ(*interleaved, paths::InterleavePlanesByTokens(layers, m));
    }

    for (const std::string_view piece : kInsertions) {
      const auto inserted = [piece](std::string changed, std::size_t at) {
        return changed.insert(at, piece);
      };
      // At every byte after the first line comment.
      const std::size_t from = count + 3;
      for (std::size_t at = from; at <= text.size(); ++at) {
        const std::string changed = inserted(text, at);
        ExpectJoinAgrees(changed);
        ExpectFindAgrees(changed);
      }
      for (std::size_t at = from; at <= layers.size(); ++at) {
        ExpectInterleaveAgrees(inserted(layers, at), &mask_view);
      }
      for (std::size_t at = from; at <= shifted_mask.size(); ++at) {
        const std::string changed = inserted(shifted_mask, at);
        const std::string_view changed_view = changed;
        ExpectInterleaveAgrees(layers, &changed_view);
      }
    }
    for (const std::string_view value : kValues) {
      // Each value of `text` in turn replaced by `value`, and each row's
      // pair by two of them.
      const auto each_replaced = [value](const std::string& text, auto check) {
        const std::string pair = std::string(value) + "," + std::string(value);
        for (std::size_t at = text.find("0xab"); at != std::string::npos;
             at = text.find("0xab", at + 1)) {
          check(std::string(text).replace(at, 4, value));
          check(std::string(text).replace(at + 5, 4, value));
          check(std::string(text).replace(at, 9, pair));
        }
      };
      each_replaced(text, [](const std::string& changed) {
        ExpectJoinAgrees(changed);
        ExpectFindAgrees(changed);
      });
      each_replaced(layers, [&mask_view](const std::string& changed) {
        ExpectInterleaveAgrees(changed, &mask_view);
      });
      each_replaced(shifted_mask, [&layers](const std::string& changed) {
        const std::string_view changed_view = changed;
        ExpectInterleaveAgrees(layers, &changed_view);
      });
    }
    if (HasFailure()) return;
  }
}

// A value that runs to the end of the text is found in the block after its
// start, or at the end when the text ends with a block: an empty one there is
// refused as anywhere else.
TEST(Paths, EmptyValueAtTheEnd) {
  for (std::size_t spaces = 0; spaces <= 2 * kBlockBytes + 2; ++spaces) {
    const std::string text = "{0xab," + std::string(spaces, ' ') + "0x";
    SCOPED_TRACE(text.size());
    EXPECT_EQ(Outcome([&text] { return std::to_string(conversions::FindValues(text).size()); }),
              "refused: Value 2 is empty: no digit follows its \"0x\".");
    ExpectJoinAgrees(text + ",0x");
  }
}

// What array text is made of, well formed and not, for random texts.
constexpr std::string_view kPieces[] = {
    "0xab", "0xcd", "0x1", "0x1234", "0xé1", "0x", "0X12", "};", "{", "/*", "*/",
    "//", "/* 0x12 }; */", "// 0x1 };\n", ",", ", ", ",\r\n  ", "\n", " ", ";", "a",
    "_", "日", "\t", "0x0x", "}", "layer[] = {", "};\n",
    "60", "unsigned char t[] = {", "=", "\n.byte ", "\n#define X 0x1\n", ".w = ", "$1"};

// Texts of random pieces, and well-formed arrays with now and then a piece
// that may spoil them, around every block boundary: the two ways agree.
TEST(Paths, RandomTextsAgree) {
  std::mt19937 random(17);
  const auto below = [&random](std::size_t limit) {
    return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
  };
  const auto piece = [&] { return kPieces[below(std::size(kPieces))]; };
  const auto array = [&](std::size_t count) {
    std::string text = below(2) == 0 ? "{" : "x[] = { // head 0x00\n";
    const std::string_view value = kPieces[below(4)];
    for (std::size_t i = 0; i < count; ++i) {
      if (below(8) == 0) text += "/* c */ ";
      text += value;
      if (i + 1 < count) text += below(4) == 0 ? ",\r\n  " : ",";
      if (below(30) == 0) text += piece();
    }
    return text + (below(2) == 0 ? "};" : "\n};\n");
  };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t count = below(40);
    std::string text;
    if (below(3) == 0) {
      for (std::size_t i = below(80); i > 0; --i) text += piece();
    } else {
      text = array(count);
    }
    ExpectJoinAgrees(text);
    ExpectFindAgrees(text);

    const std::string layers = below(3) == 0 ? text : array(count) + array(count);
    const std::string mask = below(4) == 0 ? text : array(count);
    const std::string_view mask_view = mask;
    ExpectInterleaveAgrees(layers, nullptr);
    ExpectInterleaveAgrees(layers, &mask_view);
    if (HasFailure()) return;
  }
}

}  // namespace
