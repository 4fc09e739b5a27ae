// Finds what the conversions recognise in C array text: values, closers and
// comments. Internal to the conversions library: the rules are those of
// "Finding values" in conversions.h, and this is the one place that applies
// them.
//
// The scanner reads the text 64 bytes at a time. Each block is classified
// with vector instructions into bit masks, one bit per byte (scanner.cpp):
// where a token may start, which bytes are value characters, line ends, and
// the "*" of each "*/". Next() then walks the set bits of the starts, and
// finds the end of a value or a comment as the next set bit of the mask that
// ends it. Only comments hide starts, and a comment's end is found before
// the starts behind it are looked at.

#ifndef SPRITECONV_CONVERSIONS_SCANNER_H_
#define SPRITECONV_CONVERSIONS_SCANNER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace conversions::scan {

// An ASCII letter or digit, "_", or any byte of a non-ASCII character.
constexpr bool IsValueChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') ||
         (u >= 'A' && u <= 'Z') || u == '_';
}

struct Token {
  enum Kind {
    kValue,            // "0x" and its own characters
    kUpperValue,       // "0X" and its own characters: no value, but noted
    kCloser,           // "};"
    kBlockComment,     // "/* ... */"
    kLineComment,      // "//" up to, not including, the line break
    kUnclosedComment,  // a "/*" never closed: [begin, end) is the "/*"
    kEnd,              // nothing more; begin == end == the end of the range
  };
  Kind kind;
  std::size_t begin;  // byte offsets into the whole text
  std::size_t end;
};

// One block of a range, text[base, base + 64) cut at the range's end: bit i
// stands for byte base + i. A byte at or past the end counts as no value
// character, and as nothing else.
struct BlockMasks {
  // Where a token may start: a "0x" or "0X" whose byte in front (looked up
  // in the whole text, so before the block or the range too) is no value
  // character, "};", "/*" and "//". Both bytes lie within the range.
  std::uint64_t starts = 0;
  std::uint64_t values = 0;       // the starts that are "0x": values
  std::uint64_t not_value = 0;    // bytes that are no value character
  std::uint64_t line_end = 0;     // CR and LF
  std::uint64_t comment_end = 0;  // the "*" of a "*/" that lies within the range
};

namespace detail {

// Classifies text[base, base + 64) of a range that ends at `end`. Reads no
// byte outside text[base - 1, end).
using Classifier = BlockMasks (*)(const char* text, std::size_t base,
                                  std::size_t end);

struct NamedClassifier {
  const char* instructions;  // "AVX-512", "AVX2", ..., "SCALAR" (plain code)
  Classifier classify;
};

// The classifiers compiled in that this machine can run, all alike but for
// their instructions, the fastest first. Never empty.
const std::vector<NamedClassifier>& Classifiers();

}  // namespace detail

// Walks bytes [begin, end) of `text` from the left, handing out each token in
// turn; the bytes between tokens are plain text. Offsets are into the whole
// of `text`, and the character in front of a "0x" is looked up there even
// when it lies before `begin`, so that a range sees the markers that the
// whole text has. A range must start outside any comment, and a token must
// lie wholly within the range to be found.
//
//   Scanner s("{0xab}; // 0x00", 0, 15);
//   s.Next() == {kValue, 1, 5}, then {kCloser, 5, 7}, {kLineComment, 8, 15},
//   {kEnd, 15, 15}
class Scanner {
 public:
  Scanner(std::string_view text, std::size_t begin, std::size_t end)
      : Scanner(text, begin, end, detail::Classifiers().front().classify) {}
  explicit Scanner(std::string_view text) : Scanner(text, 0, text.size()) {}
  // With the given classifier, for the tests of each one.
  Scanner(std::string_view text, std::size_t begin, std::size_t end,
          detail::Classifier classify)
      : text_(text.data()), end_(end), classify_(classify) {
    Load(begin);
  }

  // Inline: the conversions call it once per value.
  Token Next();

 private:
  static constexpr std::size_t kBlock = 64;

  void Load(std::size_t base) {
    base_ = base;
    masks_ = classify_(text_, base, end_);
  }
  bool InLastBlock() const { return base_ + kBlock >= end_; }

  using Mask = std::uint64_t BlockMasks::*;

  // The first byte at or after `from`, which lies in the current block or
  // the byte after it, whose bit is set in `mask`, loading later blocks as
  // needed; end_ when there is none.
  std::size_t Find(std::size_t from, Mask mask);
  std::size_t FindInLaterBlocks(std::size_t from, Mask mask);

  // Hands out the token at `at` that is no value.
  Token Other(std::size_t at);

  // Drops the starts in front of `pos`, the end of a comment.
  void SkipTo(std::size_t pos);

  const char* text_;
  std::size_t end_;
  detail::Classifier classify_;
  std::size_t base_ = 0;  // of the current block
  BlockMasks masks_;      // of the current block; starts already handed out are cleared
};

inline std::size_t Scanner::Find(std::size_t from, Mask mask) {
  const std::size_t skip = from - base_;
  if (skip < kBlock) {
    const std::uint64_t found = masks_.*mask >> skip;
    if (found != 0) return from + static_cast<std::size_t>(std::countr_zero(found));
  }
  return FindInLaterBlocks(from, mask);
}

inline Token Scanner::Next() {
  while (masks_.starts == 0) {
    if (InLastBlock()) return {Token::kEnd, end_, end_};
    Load(base_ + kBlock);
  }
  const int bit = std::countr_zero(masks_.starts);
  const std::size_t at = base_ + static_cast<std::size_t>(bit);
  masks_.starts &= masks_.starts - 1;
  // A value holds no start: its run of value characters ends at the first
  // "}" or "/", and a "0x" in it has a value character in front.
  if ((masks_.values >> bit) & 1) {
    return {Token::kValue, at, Find(at + 2, &BlockMasks::not_value)};
  }
  return Other(at);
}

}  // namespace conversions::scan

#endif  // SPRITECONV_CONVERSIONS_SCANNER_H_
