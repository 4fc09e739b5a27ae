// The block scanner against the byte-at-a-time reference, as a program of
// its own without a test framework, for a build that has none: the web
// page's, whose scanner uses WebAssembly's vector instructions, which no
// native test runs. Exits non-zero at the first text on which they differ.

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "reference_scanner.h"
#include "scanner.h"

namespace {

using conversions::scan::ReferenceScanner;
using conversions::scan::Scanner;
using conversions::scan::Token;

constexpr std::size_t kBlock = 64;

// What the scanner must tell apart, and what may stand around it.
constexpr std::string_view kPieces[] = {
    "0x", "0X", "0xab", "0X12", "};", "/*", "*/", "//", "/**/", "*//*", "/*/",
    "\r", "\n", "\r\n", "é", "日", "😀", "0x😀1", "/* 0x12 }; */", "// 0x1 };\n",
    "0x0x", "}};", "a0x1", ",", ", \t", "\v\f", " ", "a", "0", "*", "_", "{", ";",
    "\u00a00x22", "\ufeff0X3", "é0x1é0x2", "0xé0x12", "/* é0x1 */"};

// Whether both scanners hand out the same tokens for text[begin, end).
bool Same(std::string_view text, std::size_t begin, std::size_t end) {
  Scanner fast(text, begin, end);
  ReferenceScanner reference(text, begin, end);
  for (;;) {
    const Token got = fast.Next();
    const Token want = reference.Next();
    if (got.kind != want.kind || got.begin != want.begin || got.end != want.end ||
        !(got.gap == want.gap)) {
      std::printf("The scanners differ at byte %zu of [%zu, %zu) of a text of %zu bytes.\n",
                  want.begin, begin, end, text.size());
      return false;
    }
    if (want.kind == Token::kEnd) return true;
  }
}

}  // namespace

int main() {
  std::printf("Instructions: %s\n", conversions::scan::detail::Lexers().front().instructions);
  // Each piece at every offset across the first two block boundaries, amid
  // spaces and amid value characters.
  for (const std::string_view filler : {" ", "a"}) {
    for (const std::string_view piece : kPieces) {
      for (std::size_t offset = 0; offset <= 2 * kBlock + 2; ++offset) {
        std::string text;
        while (text.size() < offset) text += filler;
        text += piece;
        while (text.size() < offset + piece.size() + kBlock + 3) text += filler;
        text += "*/0x1\n};";
        if (!Same(text, 0, text.size()) || !Same(text, offset, offset + piece.size())) return 1;
      }
    }
  }
  // Random texts of the pieces and single bytes, whole and in random ranges.
  std::mt19937 random(17);
  const auto below = [&random](std::size_t limit) {
    return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    for (std::size_t parts = below(200); parts > 0; --parts) {
      if (below(4) == 0) {
        text += static_cast<char>(below(256));
      } else {
        text += kPieces[below(std::size(kPieces))];
      }
    }
    std::size_t a = below(text.size() + 1);
    std::size_t b = below(text.size() + 1);
    if (a > b) std::swap(a, b);
    if (!Same(text, 0, text.size()) || !Same(text, a, b)) return 1;
  }
  std::printf("The scanners agree.\n");
  return 0;
}
