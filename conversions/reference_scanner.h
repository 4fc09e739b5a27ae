// The plain scanner, a byte at a time: the reference that the block scanner
// of scanner.h is checked against, by the tests, a fuzz target and the
// benchmark. The conversions themselves use scan::Scanner.

#ifndef SPRITECONV_CONVERSIONS_REFERENCE_SCANNER_H_
#define SPRITECONV_CONVERSIONS_REFERENCE_SCANNER_H_

#include <array>
#include <cstddef>
#include <string_view>

#include "scanner.h"
#include "text.h"

namespace conversions::scan {

// Walks text[begin, end) as Scanner does, with the same tokens.
class ReferenceScanner {
 public:
  ReferenceScanner(std::string_view text, std::size_t begin, std::size_t end)
      : text_(text), pos_(begin), end_(end) {}
  explicit ReferenceScanner(std::string_view text)
      : ReferenceScanner(text, 0, text.size()) {}

  Token Next();

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

namespace reference {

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

// What text[begin, end), plain text, holds.
inline Gap GapOf(std::string_view text, std::size_t begin, std::size_t end) {
  Gap gap;
  for (std::size_t i = begin; i < end; ++i) {
    gap.dirty |= !text::IsSeparator(text[i]);
    gap.comma |= text[i] == ',';
  }
  return gap;
}

}  // namespace reference

inline Token ReferenceScanner::Next() {
  const char* const s = text_.data();
  const std::size_t end = end_;
  const std::size_t plain = pos_;  // the gap runs from here
  const auto token = [&](Token::Kind kind, std::size_t at, std::size_t stop) {
    pos_ = stop;
    return Token{kind, at, stop, reference::GapOf(text_, plain, at)};
  };
  for (std::size_t pos = plain; pos + 1 < end; ++pos) {
    if (!reference::kStarts[static_cast<unsigned char>(s[pos])]) continue;
    const std::size_t at = pos;
    const char next = s[at + 1];
    switch (s[at]) {
      case '0':
        if (next == 'x' || next == 'X') {
          const auto front = at == 0 ? 0 : static_cast<unsigned char>(s[at - 1]);
          if (front >= 0x80 || !reference::IsValue(static_cast<char>(front))) {
            std::size_t stop = at + 2;
            while (stop < end && reference::IsValue(s[stop])) ++stop;
            const Token::Kind kind = front >= 0x80 ? Token::kGluedValue
                                     : next == 'x' ? Token::kValue
                                                   : Token::kUpperValue;
            return token(kind, at, stop);
          }
        }
        break;
      case '}':
        if (next == ';') return token(Token::kCloser, at, at + 2);
        break;
      case '/':
        if (next == '*') {
          const std::size_t close = text_.substr(0, end).find("*/", at + 2);
          if (close == std::string_view::npos) {
            const Token unclosed = token(Token::kUnclosedComment, at, at + 2);
            pos_ = end;  // nothing after it is read
            return unclosed;
          }
          return token(Token::kBlockComment, at, close + 2);
        }
        if (next == '/') {
          std::size_t stop = at + 2;
          while (stop < end && s[stop] != '\n' && s[stop] != '\r') ++stop;
          return token(Token::kLineComment, at, stop);
        }
        break;
    }
  }
  return token(Token::kEnd, end, end);
}

}  // namespace conversions::scan

#endif  // SPRITECONV_CONVERSIONS_REFERENCE_SCANNER_H_
