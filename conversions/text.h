// The small text routines the conversions are built on. Internal to the
// conversions library: callers use conversions.h.
//
// Characters follow the rule of conversions.h: a character starts at the
// first byte of a text and at every byte that is not a UTF-8 continuation
// byte. All routines return views into their argument and never allocate.

#ifndef SPRITECONV_CONVERSIONS_TEXT_H_
#define SPRITECONV_CONVERSIONS_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace conversions::text {

// Whether `c` is a UTF-8 continuation byte (10xxxxxx). A character starts at
// the first byte of a text and at every byte that is not one.
constexpr bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// ASCII white space: space, tab, CR, LF, vertical tab, form feed.
constexpr bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// Commas and white space: what may stand between two values.
constexpr bool IsSeparator(char c) { return c == ',' || IsSpace(c); }

// Whether every byte of `text` is ASCII, below 0x80, so that each byte is a
// character. Read a word at a time: a value's digits take a few moves.
//   IsAscii("0xab") == true, IsAscii("é") == false, IsAscii("") == true
inline bool IsAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t size = text.size();
  const auto word = [](const char* at, auto bits) {
    std::memcpy(&bits, at, sizeof bits);
    return static_cast<std::uint64_t>(bits);
  };
  constexpr std::uint64_t kHigh = 0x8080808080808080;
  std::uint64_t any = 0;
  for (; size > 16; p += 8, size -= 8) any |= word(p, std::uint64_t{});
  // The last 1 to 16 bytes as two words that may overlap.
  if (size >= 8) {
    any |= word(p, std::uint64_t{}) | word(p + size - 8, std::uint64_t{});
  } else if (size >= 4) {
    any |= word(p, std::uint32_t{}) | word(p + size - 4, std::uint32_t{});
  } else if (size > 0) {
    any |= word(p, std::uint8_t{}) | word(p + size / 2, std::uint8_t{}) |
           word(p + size - 1, std::uint8_t{});
  }
  return (any & kHigh) == 0;
}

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

// length / 2 rounded to the nearest whole number, ties to even.
//   Half(4) == 2, Half(5) == 2, Half(7) == 4, Half(9) == 4, Half(11) == 6
constexpr std::size_t Half(std::size_t length) {
  const std::size_t k = length / 2;
  return (length % 2 == 1 && k % 2 == 1) ? k + 1 : k;
}

}  // namespace conversions::text

#endif  // SPRITECONV_CONVERSIONS_TEXT_H_
