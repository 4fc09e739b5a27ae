#include "scanner.h"

#include <array>

namespace conversions::scan {
namespace {

// The bytes that may start a token: "0x", "0X", "};", "/*" and "//".
constexpr std::array<bool, 256> kStarts = [] {
  std::array<bool, 256> starts{};
  starts['0'] = starts['}'] = starts['/'] = true;
  return starts;
}();

}  // namespace

Token Scanner::Next() {
  const char* const s = text_.data();
  while (pos_ + 1 < end_) {
    if (!kStarts[static_cast<unsigned char>(s[pos_])]) {
      ++pos_;
      continue;
    }
    const std::size_t at = pos_;
    const char next = s[at + 1];
    switch (s[at]) {
      case '0':
        if ((next == 'x' || next == 'X') && (at == 0 || !IsValueChar(s[at - 1]))) {
          std::size_t end = at + 2;
          while (end < end_ && IsValueChar(s[end])) ++end;
          pos_ = end;
          return {next == 'x' ? Token::kValue : Token::kUpperValue, at, end};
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
          const std::size_t close =
              text_.substr(0, end_).find("*/", at + 2);
          if (close == std::string_view::npos) {
            pos_ = end_;
            return {Token::kUnclosedComment, at, at + 2};
          }
          pos_ = close + 2;
          return {Token::kBlockComment, at, pos_};
        }
        if (next == '/') {
          std::size_t end = at + 2;
          while (end < end_ && s[end] != '\n' && s[end] != '\r') ++end;
          pos_ = end;
          return {Token::kLineComment, at, end};
        }
        break;
    }
    ++pos_;
  }
  pos_ = end_;
  return {Token::kEnd, end_, end_};
}

}  // namespace conversions::scan
