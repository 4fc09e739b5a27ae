// The small text routines the conversions are built on. Internal to the
// conversions library: callers use conversions.h.
//
// Characters follow the rule of conversions.h: a character starts at the
// first byte of a text and at every byte that is not a UTF-8 continuation
// byte. All routines return views into their argument and never allocate.

#ifndef SPRITECONV_CONVERSIONS_TEXT_H_
#define SPRITECONV_CONVERSIONS_TEXT_H_

#include <cstddef>
#include <string_view>

namespace conversions::text {

inline constexpr std::string_view kValueMarker = "0x";
inline constexpr std::string_view kCloser = "};";

// ASCII white space: space, tab, CR, LF, vertical tab, form feed.
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// Commas and white space: what may stand between two values.
constexpr bool IsSeparator(char c) { return c == ',' || IsSpace(c); }

// `text` without the white space at its start and its end.
//   Trim(" \r\n a b \n") == "a b"
std::string_view Trim(std::string_view text);

// Count of characters.
//   Length("abc") == 3, Length("日本") == 2, Length("") == 0
std::size_t Length(std::string_view text);

// The first `count` characters; the whole text when it has fewer.
//   Left("日本語", 2) == "日本"
std::string_view Left(std::string_view text, std::size_t count);

// The last `count` characters; the whole text when it has fewer.
//   Right("日本語", 2) == "本語"
std::string_view Right(std::string_view text, std::size_t count);

// `text` less its last character.
//   DropLast("abé") == "ab", DropLast("a") == "", DropLast("") == ""
std::string_view DropLast(std::string_view text);

// length / 2 rounded to the nearest whole number, ties to even.
//   Half(4) == 2, Half(5) == 2, Half(7) == 4, Half(9) == 4, Half(11) == 6
constexpr std::size_t Half(std::size_t length) {
  const std::size_t k = length / 2;
  return (length % 2 == 1 && k % 2 == 1) ? k + 1 : k;
}

// Position of the first `delimiter` in `text` at or after `from`, or npos:
// std::string_view::find, with a quicker loop for two-character delimiters
// such as "0x" and "};", which the conversions look for once per value.
//   Find("0xab,0xcd", "0x", 1) == 5
inline std::size_t Find(std::string_view text, std::string_view delimiter,
                        std::size_t from = 0) {
  if (delimiter.size() != 2 || from >= text.size()) {
    return text.find(delimiter, from);
  }
  const char first = delimiter[0];
  const char second = delimiter[1];
  const char* const begin = text.data();
  const char* const last = begin + text.size() - 1;
  for (const char* p = begin + from; p < last; ++p) {
    if (p[1] == second && p[0] == first) return static_cast<std::size_t>(p - begin);
  }
  return std::string_view::npos;
}

// Number of non-overlapping occurrences of `delimiter` in `text`.
//   Count("0xab,0xcd", "0x") == 2
std::size_t Count(std::string_view text, std::string_view delimiter);

// Walks the pieces of `text` split at `delimiter`, left to right, without
// storing them. Each occurrence ends a piece and is dropped; the last piece is
// what follows the last occurrence (empty when the text ends with one). A text
// without the delimiter is one piece; an empty text has none.
//
//   Pieces p("a0xb0x", "0x");  // pieces "a", "b", ""
//   for (std::string_view piece; p.Next(piece);) ...
class Pieces {
 public:
  Pieces(std::string_view text, std::string_view delimiter)
      : rest_(text), delimiter_(delimiter), done_(text.empty()) {}

  // Sets `piece` to the next piece and returns true, or returns false when
  // every piece has been handed out.
  bool Next(std::string_view& piece) {
    if (done_) return false;
    const std::size_t at = Find(rest_, delimiter_);
    if (at == std::string_view::npos) {
      piece = rest_;
      done_ = true;
    } else {
      piece = rest_.substr(0, at);
      rest_.remove_prefix(at + delimiter_.size());
    }
    return true;
  }

  // True once the last piece has been handed out.
  bool Done() const { return done_; }

 private:
  std::string_view rest_;
  std::string_view delimiter_;
  bool done_;
};

}  // namespace conversions::text

#endif  // SPRITECONV_CONVERSIONS_TEXT_H_
