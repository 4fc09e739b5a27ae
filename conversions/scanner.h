// Finds what the conversions recognise in C array text: values, closers and
// comments. Internal to the conversions library: the rules are those of
// "Finding values" in conversions.h, and this is the one place that applies
// them.

#ifndef SPRITECONV_CONVERSIONS_SCANNER_H_
#define SPRITECONV_CONVERSIONS_SCANNER_H_

#include <array>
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

  // Inline: the conversions call it once per value.
  Token Next();

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

namespace detail {

// The bytes that may start a token: "0x", "0X", "};", "/*" and "//".
inline constexpr std::array<bool, 256> kStarts = [] {
  std::array<bool, 256> starts{};
  starts['0'] = starts['}'] = starts['/'] = true;
  return starts;
}();

// IsValueChar as a table: the scanner asks it of every digit.
inline constexpr std::array<bool, 256> kValueChars = [] {
  std::array<bool, 256> value{};
  for (int c = 0; c < 256; ++c) value[c] = IsValueChar(static_cast<char>(c));
  return value;
}();

inline bool IsValue(char c) { return kValueChars[static_cast<unsigned char>(c)]; }

}  // namespace detail

inline Token Scanner::Next() {
  const char* const s = text_.data();
  const std::size_t end = end_;
  std::size_t pos = pos_;
  for (; pos + 1 < end; ++pos) {
    if (!detail::kStarts[static_cast<unsigned char>(s[pos])]) continue;
    const std::size_t at = pos;
    const char next = s[at + 1];
    switch (s[at]) {
      case '0':
        if ((next == 'x' || next == 'X') && (at == 0 || !detail::IsValue(s[at - 1]))) {
          std::size_t stop = at + 2;
          while (stop < end && detail::IsValue(s[stop])) ++stop;
          pos_ = stop;
          return {next == 'x' ? Token::kValue : Token::kUpperValue, at, stop};
        }
        break;
      case '}':
        if (next == ';') {
          pos_ = at + 2;
          return {Token::kCloser, at, at + 2};
        }
        break;
      case '/':
        if (next == '*') {
          const std::size_t close = text_.substr(0, end).find("*/", at + 2);
          if (close == std::string_view::npos) {
            pos_ = end;
            return {Token::kUnclosedComment, at, at + 2};
          }
          pos_ = close + 2;
          return {Token::kBlockComment, at, pos_};
        }
        if (next == '/') {
          std::size_t stop = at + 2;
          while (stop < end && s[stop] != '\n' && s[stop] != '\r') ++stop;
          pos_ = stop;
          return {Token::kLineComment, at, stop};
        }
        break;
    }
  }
  pos_ = end;
  return {Token::kEnd, end, end};
}

}  // namespace conversions::scan

#endif  // SPRITECONV_CONVERSIONS_SCANNER_H_
