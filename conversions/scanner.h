// Finds what the conversions recognise in C array text: values, closers and
// comments. Internal to the conversions library: the rules are those of
// "Finding values" in conversions.h, and this is the one place that applies
// them.

#ifndef SPRITECONV_CONVERSIONS_SCANNER_H_
#define SPRITECONV_CONVERSIONS_SCANNER_H_

#include <cstddef>
#include <string_view>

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
      : text_(text), pos_(begin), end_(end) {}
  explicit Scanner(std::string_view text) : Scanner(text, 0, text.size()) {}

  Token Next();

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

}  // namespace conversions::scan

#endif  // SPRITECONV_CONVERSIONS_SCANNER_H_
