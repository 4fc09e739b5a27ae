// What every fuzz target checks of a conversion, and the pieces the targets
// build well-formed array text from.

#ifndef SPRITECONV_FUZZ_FUZZ_CHECKS_H_
#define SPRITECONV_FUZZ_FUZZ_CHECKS_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "conversions/conversions.h"

namespace fuzz {

// Reports a broken property and stops: libFuzzer saves the input.
[[noreturn]] inline void Fail(std::string_view what) {
  std::fprintf(stderr, "FAILED: %.*s\n", static_cast<int>(what.size()),
               what.data());
  std::abort();
}

inline void Check(bool condition, std::string_view what) {
  if (!condition) Fail(what);
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    int extra = 0;
    unsigned char low = 0x80;  // bounds of the second byte
    unsigned char high = 0xBF;
    if (c < 0x80) {
      ++p;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end - p <= extra) return false;
    if (p[1] < low || p[1] > high) return false;
    for (int i = 2; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
    }
    p += extra + 1;
  }
  return true;
}

// Runs a conversion. Returns its result, or nothing when it refused the input
// with a ConversionError; any other exception is a failure. Checks that valid
// UTF-8 in gives valid UTF-8 out.
template <typename Conversion>
std::optional<std::string> Run(Conversion conversion, bool input_is_utf8) {
  std::string result;
  try {
    result = conversion();
  } catch (const conversions::ConversionError& error) {
    Check(*error.what() != '\0', "a ConversionError without a message");
    return std::nullopt;
  } catch (const std::exception& error) {
    Fail(std::string("an exception other than ConversionError: ") + error.what());
  } catch (...) {
    Fail("an exception that is no std::exception");
  }
  if (input_is_utf8) Check(IsValidUtf8(result), "valid UTF-8 in, invalid out");
  return result;
}

// Number of "0x" markers in `text`.
inline std::size_t Markers(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("0x"); at != std::string_view::npos;
       at = text.find("0x", at + 2)) {
    ++count;
  }
  return count;
}

// Draws one of `choices`.
template <std::size_t N>
std::string_view Pick(FuzzedDataProvider& data, const std::string_view (&choices)[N]) {
  return choices[data.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// The digits of a value, 1 to 4 characters that can never form a marker or
// a closer and hold no separator: hex digits, a non-hex letter and multi-byte
// characters. All characters of the alphabet are one character each, so a
// plane drawn with the same lengths is as long as another in characters.
inline std::string Digits(FuzzedDataProvider& data, std::size_t length) {
  static constexpr std::string_view kAlphabet[] = {
      "0", "1", "7", "9", "a", "c", "f", "A", "F", "g", "é", "日", "😀"};
  std::string digits;
  for (std::size_t i = 0; i < length; ++i) digits += Pick(data, kAlphabet);
  return digits;
}

inline std::size_t DigitCount(FuzzedDataProvider& data) {
  return data.ConsumeIntegralInRange<std::size_t>(1, 4);
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_FUZZ_CHECKS_H_
