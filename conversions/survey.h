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

// Whether `token` stands where a value would but is refused as none: written
// "0X", or glued to a non-ASCII character in front of it.
inline bool IsRefusedValue(const scan::Token& token) {
  return token.kind == scan::Token::kUpperValue || token.kind == scan::Token::kGluedValue;
}

// One walk over a text (or a range of it): its values, and the first of the
// faults that refuse any text.
struct Survey {
  std::size_t values = 0;
  // The first empty value or refused one (IsRefusedValue), and its number
  // among the values and the refused ones.
  std::optional<scan::Token> first_fault;
  std::size_t first_fault_number = 0;
  std::optional<scan::Token> unclosed;  // a "/*" never closed
};

// Surveys text[begin, end), calling `on_token` for every token found.
template <typename OnToken>
Survey Walk(std::string_view text, std::size_t begin, std::size_t end,
            OnToken on_token) {
  Survey survey;
  std::size_t refused = 0;
  scan::Scanner scanner(text, begin, end);
  for (scan::Token t = scanner.Next(); t.kind != scan::Token::kEnd;
       t = scanner.Next()) {
    if (t.kind == scan::Token::kValue) {
      ++survey.values;
      if (t.end == t.begin + kMarker.size() && !survey.first_fault) {
        survey.first_fault = t;
        survey.first_fault_number = survey.values + refused;
      }
    } else if (IsRefusedValue(t)) {
      ++refused;
      if (!survey.first_fault) {
        survey.first_fault = t;
        survey.first_fault_number = survey.values + refused;
      }
    } else if (t.kind == scan::Token::kUnclosedComment) {
      survey.unclosed = t;
    }
    on_token(t);
  }
  return survey;
}

// Refuses, for the first of them in the text, an empty value or a refused
// one; then a comment never closed. `plane` names the values in a
// sentence ("the mask"), where planes are told apart.
void CheckSurvey(std::string_view text, const Survey& survey, Input input,
                 std::string_view plane = {});

// Refuses an empty value or a refused one, found as `token` and numbered
// `number` (from 1).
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
