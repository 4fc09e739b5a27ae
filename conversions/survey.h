// What a whole text holds, found in one walk: its values and the faults that
// refuse any text, whichever conversion reads it. Internal to the
// conversions library.

#ifndef SPRITECONV_CONVERSIONS_SURVEY_H_
#define SPRITECONV_CONVERSIONS_SURVEY_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "conversions/conversions.h"
#include "scanner.h"

namespace conversions {

inline constexpr std::string_view kMarker = "0x";

// One walk over a text (or a range of it): its values, and the first of the
// faults that refuse any text.
struct Survey {
  std::size_t values = 0;
  // The first empty value or value written "0X", and its number among the
  // values and the "0X" ones.
  std::optional<scan::Token> first_fault;
  std::size_t first_fault_number = 0;
  std::optional<scan::Token> unclosed;  // a "/*" never closed
};

// Surveys text[begin, end), calling `on_token` for every token found.
template <typename OnToken>
Survey Walk(std::string_view text, std::size_t begin, std::size_t end,
            OnToken on_token) {
  Survey survey;
  std::size_t uppers = 0;
  scan::Scanner scanner(text, begin, end);
  for (scan::Token t = scanner.Next(); t.kind != scan::Token::kEnd;
       t = scanner.Next()) {
    switch (t.kind) {
      case scan::Token::kValue:
        ++survey.values;
        if (t.end == t.begin + kMarker.size() && !survey.first_fault) {
          survey.first_fault = t;
          survey.first_fault_number = survey.values + uppers;
        }
        break;
      case scan::Token::kUpperValue:
        ++uppers;
        if (!survey.first_fault) {
          survey.first_fault = t;
          survey.first_fault_number = survey.values + uppers;
        }
        break;
      case scan::Token::kUnclosedComment:
        survey.unclosed = t;
        break;
      default:
        break;
    }
    on_token(t);
  }
  return survey;
}

// Refuses, for the first of them in the text, an empty value or a value
// written "0X"; then a comment never closed. `plane` names the values in a
// sentence ("the mask"), where planes are told apart.
void CheckSurvey(std::string_view text, const Survey& survey, Input input,
                 std::string_view plane = {});

// Refuses an empty value or a value written "0X", found as `token` and
// numbered `number` (from 1).
[[noreturn]] void RefuseValueFault(std::string_view text, const scan::Token& token,
                                   std::size_t number, Input input,
                                   std::string_view plane = {});

// The value numbered `number` (from 1) in text[begin, end).
scan::Token NthValue(std::string_view text, std::size_t begin, std::size_t end,
                     std::size_t number);

// Where `token` of the argument `input` stands.
inline Place PlaceOf(Input input, const scan::Token& token) {
  return Place{input, token.begin, token.end};
}

// The text of `token`.
inline std::string_view TextOf(std::string_view text, const scan::Token& token) {
  return text.substr(token.begin, token.end - token.begin);
}

}  // namespace conversions

#endif  // SPRITECONV_CONVERSIONS_SURVEY_H_
