// What every fuzz target checks of a conversion, a small reading of C text to
// check results and refusals against, and the pieces the targets build
// well-formed array text from.

#ifndef SPRITECONV_FUZZ_FUZZ_CHECKS_H_
#define SPRITECONV_FUZZ_FUZZ_CHECKS_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// ---------------------------------------------------------------------------
// C text, read apart from the conversions' own scanner so that the targets
// check them against a second reading of the rules in conversions.h.

// An ASCII letter or digit, "_", or any byte of a non-ASCII character.
inline bool IsValueCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || c == '_';
}

// Commas and ASCII white space.
inline bool IsCommaOrSpace(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         c == '\v' || c == '\f';
}

// Bytes [begin, end) of a text.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct CText {
  std::vector<Span> values;   // "0x" and its own characters
  // "0X" where a value could stand, or "0x" or "0X" right after a non-ASCII
  // byte, and its own characters: refused.
  std::vector<Span> refused;
  std::vector<Span> closers;  // "};"
  bool unclosed = false;      // a "/*" without "*/": the reading stops there
};

// End of the "//" comment that starts at `at`: the next CR or LF, or the end.
inline std::size_t LineCommentEnd(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of("\r\n", at);
  return end == std::string_view::npos ? text.size() : end;
}

// The values and closers of `text`, comments skipped.
inline CText ReadCText(std::string_view text) {
  CText read;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with("/*")) {
      const std::size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) {
        read.unclosed = true;
        break;
      }
      i = close + 2;
    } else if (rest.starts_with("//")) {
      i = LineCommentEnd(text, i);
    } else if (rest.starts_with("};")) {
      read.closers.push_back({i, i + 2});
      i += 2;
    } else if ((rest.starts_with("0x") || rest.starts_with("0X")) &&
               (i == 0 || !IsValueCharacter(text[i - 1]) ||
                static_cast<unsigned char>(text[i - 1]) >= 0x80)) {
      const bool glued = i > 0 && static_cast<unsigned char>(text[i - 1]) >= 0x80;
      std::size_t end = i + 2;
      while (end < text.size() && IsValueCharacter(text[end])) ++end;
      (rest[1] == 'x' && !glued ? read.values : read.refused).push_back({i, end});
      i = end;
    } else {
      ++i;
    }
  }
  return read;
}

// ---------------------------------------------------------------------------
// Running a conversion

// The arguments of a conversion, which a refusal's place points into.
struct Arguments {
  Arguments(std::string_view text) : text(text) {}
  Arguments(std::string_view text, std::string_view mask) : text(text), mask(mask) {}

  std::string_view text;                 // the text, or the layers
  std::optional<std::string_view> mask;  // only for the form with a mask
};

// What holds for the place of every refusal: it names an argument the
// conversion has and lies within it; where it covers a value, it starts at
// that value's "0x". It is empty only for a mask short of values, and then
// stands where the missing values would follow: right behind the mask's last
// value, or at its end when it has none.
inline void CheckPlace(const conversions::Place& place, const Arguments& arguments) {
  const bool mask = place.input == conversions::Input::kMask;
  Check(!mask || arguments.mask.has_value(),
        "a refusal names the mask of a conversion that has none");
  const std::string_view argument = mask ? *arguments.mask : arguments.text;
  Check(place.begin <= place.end && place.end <= argument.size(),
        "a refusal's place lies outside its argument");
  const std::vector<Span> values = ReadCText(argument).values;
  if (place.begin == place.end) {
    Check(mask, "a refusal's place is empty and not in a mask");
    Check(place.begin == (values.empty() ? argument.size() : values.back().end),
          "an empty place in the mask is not where its missing values follow");
    return;
  }
  for (const Span& value : values) {
    if (value.end > place.begin && value.begin < place.end) {
      Check(value.begin == place.begin,
            "a refusal's place covers a value but does not start at its \"0x\"");
      break;
    }
  }
}

// What holds for the sentence of every refusal: valid UTF-8, whatever the
// input, and no control character (C0, DEL, C1) that could drive a terminal
// or break the line.
inline void CheckSentence(std::string_view sentence) {
  Check(!sentence.empty(), "a ConversionError without a message");
  Check(IsValidUtf8(sentence), "a sentence is not valid UTF-8");
  for (std::size_t i = 0; i < sentence.size(); ++i) {
    const auto c = static_cast<unsigned char>(sentence[i]);
    const bool c1 = c == 0xC2 && i + 1 < sentence.size() &&
                    static_cast<unsigned char>(sentence[i + 1]) < 0xA0;
    Check(c >= 0x20 && c != 0x7F && !c1, "a sentence holds a control character");
  }
}

// What a conversion reads its values by.
enum class Reading {
  kHexAnywhere,  // "0x" values anywhere: JoinBytePairs, InterleavePlanes
  kAnySyntax,    // FindValues: C, assembler or a list
};

// Runs a conversion of `arguments`. Returns its result, or nothing when it
// refused them with a ConversionError, whose sentence and place are checked
// (and the place kept in `refused_at` where given); any other exception is a
// failure. Checks that valid UTF-8 in gives valid UTF-8 out, and, where it
// reads "0x" values anywhere, that no argument with a value written "0X" or
// glued to a non-ASCII character gives a result that reads it.
template <typename Conversion>
std::optional<std::string> Run(Conversion conversion, const Arguments& arguments,
                               conversions::Place* refused_at = nullptr,
                               Reading reading = Reading::kHexAnywhere) {
  std::string result;
  try {
    result = conversion();
  } catch (const conversions::ConversionError& error) {
    CheckSentence(error.what());
    if (reading == Reading::kHexAnywhere) CheckPlace(error.place(), arguments);
    if (refused_at) *refused_at = error.place();
    return std::nullopt;
  } catch (const std::exception& error) {
    Fail(std::string("an exception other than ConversionError: ") + error.what());
  } catch (...) {
    Fail("an exception that is no std::exception");
  }
  if (IsValidUtf8(arguments.text) &&
      (!arguments.mask || IsValidUtf8(*arguments.mask))) {
    Check(IsValidUtf8(result), "valid UTF-8 in, invalid out");
  }
  if (reading == Reading::kAnySyntax) return result;
  // A mask is read only where the layers hold values.
  Check(ReadCText(arguments.text).refused.empty(),
        "a text with a value written \"0X\" or glued was converted");
  Check(result.empty() || !arguments.mask || ReadCText(*arguments.mask).refused.empty(),
        "a mask with a value written \"0X\" or glued was converted");
  return result;
}

// Whether values i and j of `values`, read from `text`, are declared alike,
// as the reader's contract says it, read here from their widths and the
// directives' texts: of one declared width, and after the same directive in
// any letter case (or none). A value moves only into the place of one
// declared alike.
inline bool DeclaredAlike(std::string_view text, const conversions::ValueIndex& values,
                          std::size_t i, std::size_t j) {
  if (values.declared_bits(i) != values.declared_bits(j)) return false;
  const conversions::Value a = values.directive(i);
  const conversions::Value b = values.directive(j);
  if (a.end - a.begin != b.end - b.begin) return false;
  for (std::size_t k = 0; k < a.end - a.begin; ++k) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(text[a.begin + k]) != lower(text[b.begin + k])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Pieces of well-formed text

// Draws one of `choices`.
template <std::size_t N>
std::string_view Pick(FuzzedDataProvider& data, const std::string_view (&choices)[N]) {
  return choices[data.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

// The own characters of a value, `length` value characters: hex digits, other
// letters (an "x" among them, so that "0x" turns up inside values), "_" and
// multi-byte characters. All are one character each, so values drawn with
// the same lengths are as long as each other in characters.
inline std::string Digits(FuzzedDataProvider& data, std::size_t length) {
  static constexpr std::string_view kAlphabet[] = {
      "0", "1", "7", "9", "a", "c", "f", "A", "F", "g", "x", "X", "_",
      "é", "日", "😀"};
  std::string digits;
  for (std::size_t i = 0; i < length; ++i) digits += Pick(data, kAlphabet);
  return digits;
}

inline std::size_t DigitCount(FuzzedDataProvider& data) {
  return data.ConsumeIntegralInRange<std::size_t>(1, 4);
}

// Now and then (one time in 32) the number of bytes a run of digits is
// stretched to, around the 65,535 bytes where a value's length is kept
// apart; otherwise 0. Inputs are far shorter than such values, so the
// fuzzer could never write one.
inline std::size_t LongLength(FuzzedDataProvider& data) {
  if (data.ConsumeIntegralInRange(0, 31) != 31) return 0;
  return data.ConsumeIntegralInRange<std::size_t>(65530, 70000);
}

// `digits` repeated up to `length` bytes, cut after a whole repetition.
inline std::string Stretched(std::string_view digits, std::size_t length) {
  std::string stretched;
  if (digits.empty()) return stretched;
  while (stretched.size() < length) stretched += digits;
  return stretched;
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_FUZZ_CHECKS_H_
