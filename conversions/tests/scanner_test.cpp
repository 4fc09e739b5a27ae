// The block scanner against the plain one, byte at a time: both must hand out
// the same tokens, with the same places, for every text and every range, with
// each instruction set this machine can run.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "reference_scanner.h"
#include "scanner.h"

namespace {

using conversions::scan::ReferenceScanner;
using conversions::scan::Scanner;
using conversions::scan::Token;

constexpr std::size_t kBlock = 64;

using Found = std::tuple<Token::Kind, std::size_t, std::size_t>;

// Every token up to and including the end, and the end once more: the end
// stays the end.
template <typename AnyScanner>
std::vector<Found> Tokens(AnyScanner scanner) {
  std::vector<Found> found;
  for (;;) {
    const Token t = scanner.Next();
    found.emplace_back(t.kind, t.begin, t.end);
    if (t.kind == Token::kEnd) break;
  }
  const Token again = scanner.Next();
  found.emplace_back(again.kind, again.begin, again.end);
  return found;
}

// Scans text[begin, end) with both, from a copy of text[0, end) in a buffer of
// its own size, so that the sanitizer build catches a read past the range.
void ExpectSameTokens(std::string_view text, std::size_t begin, std::size_t end) {
  const auto copy = std::make_unique<char[]>(end);
  text.copy(copy.get(), end);
  const std::string_view exact(copy.get(), end);
  const std::vector<Found> expected = Tokens(ReferenceScanner(exact, begin, end));
  for (const auto& [instructions, classify] : conversions::scan::detail::Classifiers()) {
    ASSERT_EQ(Tokens(Scanner(exact, begin, end, classify)), expected)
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
    "0x0x", "}};", "a0x1"};
constexpr std::string_view kFillers[] = {" ", "a", "0", "*", "日"};
// What the text opens with: nothing, or a comment, a value or a name that
// runs on into the filler.
constexpr std::string_view kOpenings[] = {"", "/*", "//", "0x", "_"};

// Each piece at every offset across the first two block boundaries, amid
// each filler, with the text opening inside a comment or a value or not;
// scanned whole, and from the piece on, up to the piece's end.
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
// the byte in front of a "0x" lies before the range.
TEST(BlockScanner, EveryRangeOfARealExport) {
  const std::string text =
      "const unsigned char icon_10x10[] = {\r\n"
      "  /* Tile 0x00 */ 0xab,0xcd, 0X12,\r\n"
      "  0x01,0x02, // 0x03 };\r\n"
      "  0xé1,0x日本,0x😀 /* 0x\r\n */ };\r\n"
      "unsigned int icon_len = 3;//\r0x7f};";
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
