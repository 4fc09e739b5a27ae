// The sentences of the conversions' refusals, each written once, and the way
// they show input. Internal to the conversions library: callers read a
// refusal's sentence from ConversionError::what().

#ifndef SPRITECONV_CONVERSIONS_SENTENCES_H_
#define SPRITECONV_CONVERSIONS_SENTENCES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "conversions/conversions.h"

namespace conversions::sentences {

// A value as a sentence names it: "value 3 (0x12)", or "value 3 of layer 1
// (0x12)" where the planes of the interleaver are told apart.
struct Named {
  std::size_t number;      // from 1
  std::string_view plane;  // "layer 1", "layer 2", "the mask"; or empty
  std::string_view text;   // the value as it stands, "0x" and all
};

[[noreturn]] void Refuse(const std::string& sentence, Place place);

// What any text may be refused for.
std::string UnclosedComment();
std::string EmptyValue(const Named& value);
std::string UpperCaseValue(const Named& value);
// A "0x" or "0X" right after `in_front`, a character (or invalid bytes) of
// non-ASCII text.
std::string GluedValue(const Named& value, std::string_view in_front);
// Values after the last "};", which would be dropped; `closers` counts the
// "};" in front of them.
std::string LostValues(std::size_t lost, std::size_t closers);

// JoinBytePairs.
std::string NotNeighbours(const Named& first, const Named& second,
                          std::string_view between);
std::string WidthsDiffer(const Named& first, const Named& second);
// A text of one array, or values outside any array, with an odd count.
std::string OddList(std::size_t count, const Named& last);
// Array `array` (from 1) of a text of several, which starts on `line`.
std::string OddArray(std::size_t array, std::size_t line, std::size_t count,
                     const Named& last);

// InterleavePlanes: cutting the layers.
std::string MoreThanTwoArrays(std::size_t closers);
std::string ValuesAfterSecondArray(std::size_t lost);
// Where the middle of halved layers falls.
std::string MiddleInsideValue(const Named& value);
std::string MiddleInsideComment();
std::string MiddleInsideCloser();
// `plane` ("layer 2", "the mask") has `count` values, layer 1 `layer1`.
std::string CountsDiffer(std::string_view plane, std::size_t count,
                         std::size_t layer1);

// InterleavePlanes: the result.
std::string StandsBehind(std::string_view stray, const Named& value);
std::string HiddenByLineComment(const Named& value);
std::string NoCommaBehind(const Named& value);
// As NoCommaBehind, for the last value of layer 1 of layers cut in half:
// the comma may have fallen into layer 2, or been the middle character,
// which neither half holds.
std::string NoCommaBeforeMiddle(const Named& value);

// FindValues: numbers in any syntax.
// A value that is no number of its form; `rule` says what its form takes:
// "after \"$\" stand only hex digits, 0 to 9 and A to F".
std::string NoNumberOfItsForm(const Named& value, std::string_view rule);
// An operand of a data directive that is no number: a name, an expression.
std::string NoNumber(const Named& value);
// A form that assemblers read differently; `why` says how, and how to
// write it instead.
std::string ReadDifferently(const Named& value, std::string_view why);
// A number too large for `holder` (".byte", "unsigned char") of `bits` bits.
std::string TooLarge(const Named& value, std::string_view holder, int bits);
// An empty operand in a line of `directive`, after `before` (or at the start
// of the line where `before` is empty).
std::string EmptyOperand(std::string_view directive, const Named* before);
// Two operands with no comma between them.
std::string NoCommaBetween(const Named& value, std::string_view next);
// `stray`, no number, among the numbers of `array` ("array \"hero\"").
std::string NumbersAmongOther(std::string_view stray, std::string_view array);
// A preprocessor line among the values of `array`.
std::string PreprocessorAmongValues(std::string_view line, std::string_view array);
// A text of C arrays (an initialiser on `c_line`) and assembler data
// (`directive` on `directive_line`).
std::string MixedSyntax(std::size_t c_line, std::string_view directive,
                        std::size_t directive_line);

}  // namespace conversions::sentences

#endif  // SPRITECONV_CONVERSIONS_SENTENCES_H_
