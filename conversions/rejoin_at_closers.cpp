/*
 * Joins the text's arrays into one list: each "};" becomes a comma, and text after the last closer
 * is dropped. An unclosed comment, a refused value, or values after the last closer are refused.
 * For example, "a};b};" gives "a,b,".
 */
#include <optional>

#include "conversions/conversions.h"
#include "sentences.h"
#include "survey.h"

namespace conversions {

using scan::Scanner;
using scan::Token;

std::string RejoinAtClosers(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t kept = 0;            // result up to the last "};"
  std::size_t copied = 0;          // text[0, copied) is in the result
  std::size_t values_after = 0;    // values since the last "};"
  std::optional<Token> first_after;
  std::size_t closers = 0;
  std::size_t number = 0;          // of the last value
  Scanner scanner(text);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kUnclosedComment) {
      sentences::Refuse(sentences::UnclosedComment(), PlaceOf(Input::kText, t));
    }
    // number + 1 is the ordinal this value would get, counting values from 1.
    if (IsRefusedValue(t)) RefuseValueFault(text, t, number + 1, Input::kText);
    if (t.kind == Token::kValue) {
      ++number;
      // Only the first value after a closer is kept, to place the lost-values refusal.
      if (values_after++ == 0) first_after = t;
    }
    if (t.kind != Token::kCloser) continue;
    // Text between closers, comments included, is copied unchanged.
    result.append(text.substr(copied, t.begin - copied)).push_back(',');
    kept = result.size();
    copied = t.end;
    ++closers;
    values_after = 0;
  }
  if (values_after > 0) {
    sentences::Refuse(sentences::LostValues(values_after, closers),
                      PlaceOf(Input::kText, *first_after));
  }
  result.resize(kept);
  return result;
}

}  // namespace conversions
