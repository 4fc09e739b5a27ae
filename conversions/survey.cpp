#include "survey.h"

#include <vector>

#include "sentences.h"

namespace conversions {

using scan::Scanner;
using scan::Token;

void RefuseValueFault(std::string_view text, const Token& token,
                      std::size_t number, Input input, std::string_view plane) {
  const sentences::Named named{number, plane, TextOf(text, token)};
  sentences::Refuse(token.kind == Token::kUpperValue
                        ? sentences::UpperCaseValue(named)
                        : sentences::EmptyValue(named),
                    PlaceOf(input, token));
}

void CheckSurvey(std::string_view text, const Survey& survey, Input input,
                 std::string_view plane) {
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
    if (t.kind == Token::kValue && --number == 0) return t;
  }
  return {Token::kEnd, end, end};
}

std::vector<Value> FindValues(std::string_view text, Input input) {
  std::vector<Value> values;
  const Survey survey = Walk(text, 0, text.size(), [&](const Token& t) {
    if (t.kind == Token::kValue) values.push_back({t.begin, t.end});
  });
  CheckSurvey(text, survey, input);
  return values;
}

}  // namespace conversions
