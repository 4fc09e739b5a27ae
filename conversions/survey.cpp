/*
 * Turns a Survey's findings into refusals, and finds a value again by its number among the plain
 * values.
 */
#include "survey.h"

#include "sentences.h"
#include "text.h"

namespace conversions {

using scan::Scanner;
using scan::Token;

void RefuseValueFault(std::string_view text, const Token& token,
                      std::size_t number, Input input, std::string_view plane) {
  const sentences::Named named{number, plane, TextOf(text, token)};
  // Each case ends in Refuse, which throws, so none falls through; the default case serves an
  // empty value.
  switch (token.kind) {
    case Token::kUpperValue:
      sentences::Refuse(sentences::UpperCaseValue(named), PlaceOf(input, token));
    case Token::kGluedValue:
      sentences::Refuse(
          sentences::GluedValue(named, text::Right(text.substr(0, token.begin), 1)),
          PlaceOf(input, token));
    default:
      sentences::Refuse(sentences::EmptyValue(named), PlaceOf(input, token));
  }
}

void CheckSurvey(std::string_view text, const Survey& survey, Input input,
                 std::string_view plane) {
  // A value fault is refused before an unclosed comment, whichever of them stands first in the
  // text.
  if (survey.first_fault) {
    RefuseValueFault(text, *survey.first_fault, survey.first_fault_number,
                     input, plane);
  }
  if (survey.unclosed) {
    sentences::Refuse(sentences::UnclosedComment(), PlaceOf(input, *survey.unclosed));
  }
}

Token NthValue(std::string_view text, std::size_t begin, std::size_t end,
               std::size_t number) {
  Scanner scanner(text, begin, end);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    // Counts kValue tokens only, so refused values, which Walk's fault numbers include, are
    // skipped. Past the last value, a kEnd token at `end` is returned.
    if (t.kind == Token::kValue && --number == 0) return t;
  }
  return {Token::kEnd, end, end};
}

}  // namespace conversions
