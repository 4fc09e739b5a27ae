// How numbers are written in C and in assembler, and what each form means.
// Internal to the conversions library: callers use WrittenOf and NumberOf
// of conversions.h.

#ifndef SPRITECONV_CONVERSIONS_NUMBERS_H_
#define SPRITECONV_CONVERSIONS_NUMBERS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversions/conversions.h"

namespace conversions::numbers {

// What reading an operand found.
enum class Outcome : std::uint8_t {
  kNumber,      // a number of its form
  kNoNumberOf,  // the marker of a form, with digits that are not its own:
                // "$3G", "%0121", "089"
  kName,        // no number at all: a name, an expression, a string
  kHash,        // "#3C" after a directive of no Z80 assembler
  kAmpersand,   // "&3C" alike
  kLeadingZero, // "074" in assembler
  kAt,          // "@" followed by other digits than 0 and 1
};

struct Read {
  Outcome outcome = Outcome::kName;
  Written written;
  std::uint64_t number = 0;
  bool fits = true;  // the number has at most 64 bits
  // For kNoNumberOf: what the form takes, for a sentence.
  std::string_view rule;
};

// Reads `token`, an operand of an assembler data directive, as a number.
// `z80` where the directive is a Z80 assembler's (db, defb, dw, defw), after
// which "#" and "&" mark hex.
Read ReadAssembler(std::string_view token, bool z80);

// Reads `token`, a run of value characters in a C initialiser that is not a
// "0x" value (the scanner finds those), as a number: 60, 074, 0b0101,
// B0101. A run that starts with a letter is a name (kName) unless it is
// Arduino's B0101.
Read ReadC(std::string_view token);

// Whether `token`, a run of value characters standing where a list's values
// do, is a binary "0b" value.
bool IsListBinary(std::string_view token);

}  // namespace conversions::numbers

#endif  // SPRITECONV_CONVERSIONS_NUMBERS_H_
