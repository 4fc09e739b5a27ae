// The block scanner against the plain one, byte at a time: both must hand out
// the same tokens, with the same places, for every text and every range, with
// each instruction set this machine can run; and the lexer's masks, which the
// conversions read without tokens, must hold the same values and closers.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "reference_scanner.h"
#include "scanner.h"

namespace {

using conversions::scan::ReferenceScanner;
using conversions::scan::Scanner;
using conversions::scan::Token;

constexpr std::size_t kBlock = 64;

// A token with what the plain text in front of it holds.
using Found = std::tuple<Token::Kind, std::size_t, std::size_t, bool, bool>;

Found Find(const Token& t) { return {t.kind, t.begin, t.end, t.gap.dirty, t.gap.comma}; }

// Every token up to and including the end, and the end once more: the end
// stays the end.
template <typename AnyScanner>
std::vector<Found> Tokens(AnyScanner scanner) {
  std::vector<Found> found;
  for (;;) {
    const Token t = scanner.Next();
    found.push_back(Find(t));
    if (t.kind == Token::kEnd) break;
  }
  const Token again = scanner.Next();
  found.push_back(Find(again));
  return found;
}

// What the conversions read from the lexer's masks without tokens: the
// values, "0X" and glued values (as tokens, paired from their starts and the ends of
// values), the starts of closers, and whether a "/*" is never closed.
struct Masks {
  std::vector<Found> values;
  std::vector<std::size_t> closers;
  bool unclosed = false;

  friend bool operator==(const Masks&, const Masks&) = default;
};

// The masks of text[begin, end), checking each block's bytes of values and
// non-ASCII bytes against `value_bytes` and the text.
Masks ReadMasks(std::string_view text, std::size_t begin, std::size_t end,
                conversions::scan::detail::LexBlocks lex,
                const std::vector<bool>& value_bytes) {
  Masks masks;
  conversions::scan::Lexer lexer(text, begin, end, lex);
  std::vector<std::pair<Token::Kind, std::size_t>> open;  // values not ended yet
  while (const conversions::scan::LexedBlock* block = lexer.Next()) {
    std::uint64_t value_ends = block->value_ends;
    for (int bit = 0; bit < 64; ++bit) {
      const std::size_t at = block->base + static_cast<std::size_t>(bit);
      if (at >= end) break;
      const auto byte = static_cast<unsigned char>(text[at]);
      EXPECT_EQ(((block->non_ascii >> bit) & 1) != 0, byte >= 0x80) << "non-ASCII at " << at;
      EXPECT_EQ(((block->value_bytes >> bit) & 1) != 0, value_bytes[at]) << "value byte at " << at;
      if ((value_ends >> bit) & 1) {
        if (open.empty()) {
          ADD_FAILURE() << "a value ends at " << at << " that never started";
        } else {
          masks.values.emplace_back(open.front().first, open.front().second, at, false, false);
          open.erase(open.begin());
        }
      }
      if ((block->values >> bit) & 1) open.emplace_back(Token::kValue, at);
      if ((block->uppers >> bit) & 1) open.emplace_back(Token::kUpperValue, at);
      if ((block->glued >> bit) & 1) open.emplace_back(Token::kGluedValue, at);
      if ((block->closers >> bit) & 1) masks.closers.push_back(at);
    }
    masks.unclosed |= block->unclosed;
  }
  for (const auto& [kind, at] : open) masks.values.emplace_back(kind, at, end, false, false);
  return masks;
}

// Scans text[begin, end) with both, from a copy of text[0, end) in a buffer of
// its own size, so that the sanitizer build catches a read past the range;
// and the lexer's masks against the reference's tokens.
void ExpectSameTokens(std::string_view text, std::size_t begin, std::size_t end) {
  const auto copy = std::make_unique<char[]>(end);
  text.copy(copy.get(), end);
  const std::string_view exact(copy.get(), end);
  const std::vector<Found> expected = Tokens(ReferenceScanner(exact, begin, end));
  Masks expected_masks;
  std::vector<bool> value_bytes(end, false);
  for (const auto& [kind, token_begin, token_end, dirty, comma] : expected) {
    if (kind == Token::kValue || kind == Token::kUpperValue || kind == Token::kGluedValue) {
      expected_masks.values.emplace_back(kind, token_begin, token_end, false, false);
      for (std::size_t at = token_begin; at < token_end; ++at) value_bytes[at] = true;
    }
    if (kind == Token::kCloser) expected_masks.closers.push_back(token_begin);
    expected_masks.unclosed |= kind == Token::kUnclosedComment;
  }
  for (const auto& [instructions, lex] : conversions::scan::detail::Lexers()) {
    ASSERT_EQ(Tokens(Scanner(exact, begin, end, lex)), expected)
        << instructions << ", range [" << begin << ", " << end << ") of "
        << testing::PrintToString(std::string(text));
    ASSERT_EQ(ReadMasks(exact, begin, end, lex, value_bytes), expected_masks)
        << instructions << ", range [" << begin << ", " << end << ") of "
        << testing::PrintToString(std::string(text));
  }
}

void ExpectSameTokens(std::string_view text) {
  ExpectSameTokens(text, 0, text.size());
}

// `count` bytes of `filler` over and over, the last copy cut short.
std::string Fill(std::string_view filler, std::size_t count) {
  std::string filled;
  while (filled.size() < count) filled += filler;
  filled.resize(count);
  return filled;
}

// What the scanner must tell apart, and what may stand around it.
constexpr std::string_view kPieces[] = {
    "0x", "0X", "0xab", "0X12", "};", "/*", "*/", "//", "/**/", "*//*", "/*/",
    "\r", "\n", "\r\n", "é", "日", "😀", "0x😀1", "/* 0x12 }; */", "// 0x1 };\n",
    "0x0x", "}};", "a0x1", ",", ", \t", "\v\f",
    // Glued to a no-break space, a byte-order mark, a letter; and within a
    // value, after the first, and in a comment.
    "\u00a00x22", "\ufeff0X3", "é0x1é0x2", "0xé0x12", "/* é0x1 */"};
constexpr std::string_view kFillers[] = {" ", "a", "0", "*", "日"};
// What the text opens with: nothing, or a comment, a value or a name that
// runs on into the filler.
constexpr std::string_view kOpenings[] = {"", "/*", "//", "0x", "_"};

// Each piece at every offset across the first two block boundaries, amid
// each filler, with the text opening inside a comment or a value or not;
// scanned whole, and from the piece on, up to the piece's end.
// Whatever instructions the processor has, the list of lexers ends with the
// one of plain code, which every processor runs: it is never empty.
TEST(BlockScanner, TheLexersEndWithThePortableOne) {
  const auto& lexers = conversions::scan::detail::Lexers();
  ASSERT_FALSE(lexers.empty());
  EXPECT_EQ(std::string_view(lexers.back().instructions), "SWAR");
}

TEST(BlockScanner, PiecesAcrossBlockBoundaries) {
  for (const std::string_view opening : kOpenings) {
    for (const std::string_view filler : kFillers) {
      for (const std::string_view piece : kPieces) {
        for (std::size_t offset = 0; offset <= 2 * kBlock + 2; ++offset) {
          const std::string text = std::string(opening) + Fill(filler, offset) +
                                   std::string(piece) + Fill(filler, kBlock + 3) +
                                   "*/0x1\n};";
          const std::size_t at = opening.size() + offset;
          ExpectSameTokens(text);
          ExpectSameTokens(text, at, at + piece.size());
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// A range ends at every byte around a block boundary, and starts at every
// byte of the block in front: values, comments and closers are cut short, and
// the byte in front of a "0x" (a glued one too) lies before the range.
TEST(BlockScanner, EveryRangeOfARealExport) {
  const std::string text =
      "const unsigned char icon_10x10[] = {\r\n"
      "  /* Tile 0x00 */ 0xab,0xcd, 0X12,\r\n"
      "  0x01,0x02, // 0x03 };\r\n"
      "  0xé1,0x日本,0x😀 /* 0x\r\n */ };\r\n"
      "unsigned int icon_len = 3;//\r\ufeff0x7f, 0x\u00a00x7e};";
  for (std::size_t begin = 0; begin <= text.size(); ++begin) {
    for (std::size_t end = begin; end <= text.size(); ++end) {
      ExpectSameTokens(text, begin, end);
      if (HasFatalFailure()) return;
    }
  }
}

// Random texts of the pieces above and single bytes, with random ranges.
TEST(BlockScanner, RandomTextsAndRanges) {
  std::mt19937 random(17);
  const auto below = [&random](std::size_t limit) {
    return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t parts = below(120);
    for (std::size_t i = 0; i < parts; ++i) {
      if (below(3) == 0) {
        text += static_cast<char>(below(256));
      } else if (below(2) == 0) {
        text += kFillers[below(std::size(kFillers))];
      } else {
        text += kPieces[below(std::size(kPieces))];
      }
    }
    ExpectSameTokens(text);
    for (int r = 0; r < 8; ++r) {
      const std::size_t a = below(text.size() + 1);
      const std::size_t b = below(text.size() + 1);
      ExpectSameTokens(text, std::min(a, b), std::max(a, b));
    }
    if (HasFatalFailure()) return;
  }
}

// A long comment, a long line comment and a long value each run over many
// blocks, and a "/*" is left open over them.
TEST(BlockScanner, TokensLongerThanABlock) {
  const std::string many = Fill("0x12 };\r\n日", 5 * kBlock);
  const std::string texts[] = {
      "/*" + many + "*/0x1",
      "//" + Fill("0x12 };/*日", 5 * kBlock) + "\n0x1",
      "0x" + Fill("ab日_0x", 5 * kBlock) + "};",
      "0x1 /*" + many,
      "//" + many,
  };
  for (const std::string& text : texts) ExpectSameTokens(text);
}

}  // namespace
