/*
 * Reads operand tokens as numbers. ReadAssembler and ReadC choose a form from a token's first
 * characters and its last one, and Form hands the digits between prefix and suffix to Digits,
 * which builds a 64-bit value and notes whether it fits. WrittenOf makes the same choice of form
 * from a value alone, without checking its digits. NumberOf passes that form's base, prefix and
 * suffix back to Digits and refuses a value that has a bad digit or more than 64 bits. The rule
 * strings ride along in Read so that a refusal can say what the form takes.
 */
#include "numbers.h"

namespace conversions {
namespace numbers {
namespace {

constexpr bool IsDecimal(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is above every base used here, so Digits refuses any other character.
  return 99;
}

constexpr std::string_view kHexRule = "hex digits alone, 0 to 9 and A to F,";
constexpr std::string_view kBinaryRule = "binary digits alone, 0 and 1,";

// `digits` in `base` ("." 0 and "#" 1 where `dots`) into `read`; false where
// one is not a digit of the base, or there are none.
bool Digits(std::string_view digits, int base, bool dots, Read& read) {
  if (digits.empty()) return false;
  std::uint64_t number = 0;
  bool fits = true;
  // Bases 16, 8 and 2 build the number by shifting; decimal (shift 0) multiplies by ten.
  const unsigned shift = base == 16 ? 4 : base == 8 ? 3 : base == 2 ? 1 : 0;
  for (const char c : digits) {
    int digit = DigitValue(c);
    // DigitValue gives 99 for "." and "#", so without `dots` they are refused like any other stray
    // character.
    if (dots && (c == '.' || c == '#')) digit = c == '#' ? 1 : 0;
    if (digit >= base) return false;
    if (shift != 0) {
      // Bits about to be shifted out mean more than 64 bits; the loop goes on so that every digit
      // is still checked. Seventeen hex digits clear `fits`.
      if (number >> (64 - shift) != 0) fits = false;
      number = number << shift | static_cast<unsigned>(digit);
    } else {
      // Past this bound, times ten plus a digit can pass UINT64_MAX, so `fits` is cleared.
      if (number > (UINT64_MAX - 9) / 10) fits = false;
      number = number * 10 + static_cast<unsigned>(digit);
    }
  }
  read.number = number;
  read.fits = fits;
  return true;
}

// A number of `base` written as `token`, its digits after `prefix` bytes and
// before `suffix`; kNoNumberOf with `rule` where the digits are not its.
Read Form(std::string_view token, int base, std::size_t prefix, std::size_t suffix,
          std::string_view rule, bool dots = false) {
  Read read;
  read.written = {base, prefix, suffix, dots};
  read.rule = rule;
  // An empty digit run, as in "$" or "%", gives kNoNumberOf with the form's rule.
  read.outcome = Digits(token.substr(prefix, token.size() - prefix - suffix), base, dots, read)
                     ? Outcome::kNumber
                     : Outcome::kNoNumberOf;
  return read;
}

bool AllOf(std::string_view text, bool (*is)(char)) {
  for (const char c : text) {
    if (!is(c)) return false;
  }
  // An empty run is never all digits.
  return !text.empty();
}

bool IsBinaryDigit(char c) { return c == '0' || c == '1'; }
bool IsHexDigit(char c) { return DigitValue(c) < 16; }

// "3Ch", "0C3h": hex digits, the first a decimal one, and "h" or "H".
bool IsSuffixHex(std::string_view token) {
  // The first character must be decimal, so "Ah" stays a name.
  return token.size() >= 2 && (token.back() == 'h' || token.back() == 'H') &&
         IsDecimal(token[0]) && AllOf(token.substr(0, token.size() - 1), IsHexDigit);
}

// "0b0101" and "0B0101": in C, in assembler and in a list.
bool IsPrefixBinary(std::string_view token) {
  return token.size() > 2 && token[0] == '0' && (token[1] == 'b' || token[1] == 'B');
}

}  // namespace

Read ReadAssembler(std::string_view token, bool z80) {
  Read read;
  // An empty token reads as kName, the default.
  if (token.empty()) return read;
  const char first = token[0];
  const std::string_view after = token.substr(1);
  switch (first) {
    case '$':
      return Form(token, 16, 1, 0, "after \"$\" stand hex digits alone, 0 to 9 and A to F");
    case '%': {
      // Dots are read only where a "." or "#" follows the "%"; "%0101" reads as plain binary.
      const bool dots = after.find_first_of(".#") != std::string_view::npos;
      return Form(token, 2, 1, 0,
                  "after \"%\" stand binary digits alone, 0 and 1 (or \".\" and \"#\")", dots);
    }
    case '@':
      if (AllOf(after, IsBinaryDigit)) return Form(token, 2, 1, 0, kBinaryRule);
      read.outcome = after.empty() ? Outcome::kName : Outcome::kAt;
      return read;
    case '#':
    case '&':
      // Outside a Z80 directive "#" and "&" mark no hex: bare they are a name, otherwise kHash or
      // kAmpersand.
      if (!z80) {
        read.outcome = after.empty() ? Outcome::kName
                                     : first == '#' ? Outcome::kHash : Outcome::kAmpersand;
        return read;
      }
      return Form(token, 16, 1, 0,
                  first == '#' ? "after \"#\" stand hex digits alone, 0 to 9 and A to F"
                               : "after \"&\" stand hex digits alone, 0 to 9 and A to F");
    default:
      break;
  }
  if (!IsDecimal(first)) return read;  // a name or an expression
  // "0x" alone fails this size test and falls through to the general kNoNumberOf rule.
  if (token.size() > 2 && first == '0' && (token[1] == 'x' || token[1] == 'X')) {
    return Form(token, 16, 2, 0, "after \"0x\" stand hex digits alone, 0 to 9 and A to F");
  }
  if (IsSuffixHex(token)) {
    // In "0C3h" the leading zero only marks hex and is skipped (prefix 1, digits "C3"); in "03Ch"
    // the zero is a digit (prefix 0).
    const bool zero_mark = token.size() >= 3 && token[0] == '0' && !IsDecimal(token[1]);
    return Form(token, 16, zero_mark ? 1 : 0, 1, kHexRule);
  }
  if (IsPrefixBinary(token)) {
    return Form(token, 2, 2, 0, "after \"0b\" stand binary digits alone, 0 and 1");
  }
  if (token.size() >= 2 && (token.back() == 'b' || token.back() == 'B') &&
      AllOf(token.substr(0, token.size() - 1), IsBinaryDigit)) {
    return Form(token, 2, 0, 1, kBinaryRule);
  }
  if (AllOf(token, IsDecimal)) {
    // "074" in assembler is kLeadingZero rather than being read as octal or decimal.
    if (token.size() > 1 && first == '0') {
      read.outcome = Outcome::kLeadingZero;
      return read;
    }
    return Form(token, 10, 0, 0, "");
  }
  read.outcome = Outcome::kNoNumberOf;
  read.rule =
      "a number is decimal digits alone, or hex with a \"$\" in front (\"$3C\") or an \"h\" "
      "behind (\"3Ch\")";
  return read;
}

Read ReadC(std::string_view token) {
  Read read;
  if (token.empty()) return read;
  const char first = token[0];
  // One to eight binary digits after "B": a size of 2 to 9.
  if (first == 'B' && token.size() >= 2 && token.size() <= 9 &&
      AllOf(token.substr(1), IsBinaryDigit)) {
    return Form(token, 2, 1, 0, kBinaryRule);  // Arduino's binary.h
  }
  if (!IsDecimal(first)) return read;  // a name
  // "0b" alone goes to Form with no digits, giving kNoNumberOf with the "0b" rule.
  if (IsPrefixBinary(token) || token == "0b" || token == "0B") {
    return Form(token, 2, 2, 0, "after \"0b\" stand binary digits alone, 0 and 1");
  }
  if (AllOf(token, IsDecimal)) {
    if (token.size() > 1 && first == '0') {
      // "089" fails here on the 8, giving kNoNumberOf with the octal rule.
      return Form(token, 8, 1, 0,
                  "a number with a leading zero is octal in C, and its digits are 0 to 7");
    }
    return Form(token, 10, 0, 0, "");
  }
  read.outcome = Outcome::kNoNumberOf;
  read.rule = "a number is its digits alone, without a suffix or other letters";
  return read;
}

bool IsListBinary(std::string_view token) {
  return IsPrefixBinary(token) && AllOf(token.substr(2), IsBinaryDigit);
}

}  // namespace numbers

// The form only: "$3C" gives base 16 and prefix 1, and "0x" alone gives prefix 2 with nothing left
// for NumberOf to read.
Written WrittenOf(std::string_view value) {
  if (value.empty()) return {};
  const char first = value[0];
  const auto with = [](int base, std::size_t prefix, std::size_t suffix, bool dots = false) {
    return Written{base, prefix, suffix, dots};
  };
  switch (first) {
    case '$':
    case '#':
    case '&':
      return with(16, 1, 0);
    case '%':
      return with(2, 1, 0, value.find_first_of(".#", 1) != std::string_view::npos);
    case '@':
      return with(2, 1, 0);
    // A leading "B" is taken as Arduino's binary, whatever follows it.
    case 'B':
      return with(2, 1, 0);
    default:
      break;
  }
  if (value.size() >= 2 && first == '0' && (value[1] == 'x' || value[1] == 'X')) {
    return with(16, 2, 0);
  }
  if (numbers::IsSuffixHex(value)) {
    return with(16, value.size() >= 3 && first == '0' && !numbers::IsDecimal(value[1]) ? 1 : 0, 1);
  }
  if (numbers::IsPrefixBinary(value)) return with(2, 2, 0);
  if (value.size() >= 2 && (value.back() == 'b' || value.back() == 'B')) return with(2, 0, 1);
  // A leading zero is octal as in C; the assembler's kLeadingZero has no part here.
  if (value.size() > 1 && first == '0') return with(8, 1, 0);
  return with(10, 0, 0);
}

bool NumberOf(std::string_view value, std::uint64_t& number) {
  const Written written = WrittenOf(value);
  // Keeps the length of the digit run below from wrapping.
  if (written.prefix + written.suffix > value.size()) return false;
  numbers::Read read;
  // A value over 64 bits is refused as well as a bad or missing digit.
  if (!numbers::Digits(value.substr(written.prefix, value.size() - written.prefix - written.suffix),
                       written.base, written.dots, read) ||
      !read.fits) {
    return false;
  }
  number = read.number;
  return true;
}

}  // namespace conversions
