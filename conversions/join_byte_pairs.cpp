#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>

#include "conversions/conversions.h"
#include "output.h"
#include "paths.h"
#include "sentences.h"
#include "survey.h"
#include "text.h"

namespace conversions {
namespace {

using scan::Scanner;
using scan::Token;

// An array as the joiner sees it: the text up to and including a "};", or
// what follows the last "};".
struct PairArray {
  std::size_t number = 1;        // from 1
  std::size_t begin = 0;         // the byte after the "};" in front of it
  std::size_t first_value = 1;   // the number of its first value
};

// The line on which the array that starts at byte `begin` of `text` starts:
// that of the last "{" in front of its first value, outside comments, so that
// a size line in front of the declaration (xxd -i's "_len") doesn't count;
// where no "{" stands there, that of its first character outside white space
// and comments.
std::size_t StartLine(std::string_view text, std::size_t begin) {
  std::optional<std::size_t> first;
  std::optional<std::size_t> brace;
  std::size_t plain = begin;  // where the text between tokens starts
  Scanner scanner(text, begin, text.size());
  for (Token t = scanner.Next();; t = scanner.Next()) {
    const std::string_view between = text.substr(plain, t.begin - plain);
    if (const std::size_t b = between.rfind('{'); b != std::string_view::npos) {
      brace = plain + b;
    }
    if (!first) {
      const auto stop = std::find_if_not(between.begin(), between.end(), text::IsSpace);
      if (stop != between.end()) first = plain + static_cast<std::size_t>(stop - between.begin());
    }
    if (t.kind != Token::kBlockComment && t.kind != Token::kLineComment) {
      if (!first) first = t.begin;
      break;
    }
    plain = t.end;
  }
  const std::size_t at = brace ? *brace : *first;
  return Locate(text, at, at).begin.line;
}

// The odd count of values that ends with `last` (numbered `number`) in
// `array`: named as the list, or where the text holds `several` arrays, by
// the array's number and line.
[[noreturn]] void RefuseOddCount(std::string_view text, const PairArray& array,
                                 const Token& last, std::size_t number,
                                 bool several) {
  const sentences::Named named{number, {}, TextOf(text, last)};
  const std::size_t count = number - array.first_value + 1;
  sentences::Refuse(
      several ? sentences::OddArray(array.number, StartLine(text, array.begin),
                                    count, named)
              : sentences::OddList(count, named),
      PlaceOf(Input::kText, last));
}

}  // namespace

std::string JoinBytePairs(std::string_view text) {
  if (std::optional<std::string> joined = paths::JoinBytePairsByBlocks(text)) {
    return std::move(*joined);
  }
  return paths::JoinBytePairsByTokens(text);
}

namespace paths {

std::optional<std::string> JoinBytePairsByBlocks(std::string_view text) {
  Output out(text.size());  // joining only ever removes text
  std::size_t copied = 0;         // text[0, copied) is in the result
  bool paired = true;             // no first value waits for its second
  std::size_t first_begin = 0;    // of the first value of the pair under way
  std::size_t first_end = 0;
  std::uint64_t odd = 0;          // all set after an odd number of values
  std::uint64_t empty_carry = 0;  // for scan::HasFault
  scan::Spans values;

  // The pair's checks, and its first value up to its last digit, then the
  // second's digits.
  const auto value = [&](std::size_t begin, std::size_t end) {
    if (paired) {
      first_begin = begin;
      first_end = end;
      paired = false;
      return true;
    }
    if (end - begin != first_end - first_begin) return false;  // widths differ
    out.Append(text, copied, first_end);
    copied = begin + kMarker.size();
    paired = true;
    return true;
  };

  scan::Lexer lexer(text, 0, text.size());
  while (const scan::LexedBlock* block = lexer.Next()) {
    const std::uint64_t starts = block->values;
    // From each pair's first value up to its second.
    const std::uint64_t pairs = scan::PrefixXor(starts) ^ odd;
    if (scan::HasFault(*block, empty_carry) ||
        (block->starts & ~starts & pairs) != 0 ||        // a comment or "};" within a pair
        (block->dirty & starts & ~pairs) != 0 ||         // other text within a pair
        (block->non_ascii & block->value_bytes) != 0 ||  // widths in characters
        !values.ReadValues(*block, value)) {
      return std::nullopt;
    }
    odd = std::popcount(starts) % 2 == 1 ? ~odd : odd;
  }
  if (!values.Finish(text.size(), value)) return std::nullopt;
  if (!paired) return std::nullopt;  // an odd count
  out.Append(text, copied, text.size());
  return out.Take();
}

std::string JoinBytePairsByTokens(std::string_view text) {
  std::string result;
  result.reserve(text.size());  // joining only ever removes text

  std::size_t copied = 0;  // text[0, copied) is in the result
  std::size_t number = 0;  // of the last value
  Token first{};           // the first value of the pair under way
  PairArray array;             // the array of the next value
  PairArray first_array;       // that of `first`
  Scanner scanner(text);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kUnclosedComment) {
      sentences::Refuse(sentences::UnclosedComment(), PlaceOf(Input::kText, t));
    }
    if (IsRefusedValue(t)) {
      RefuseValueFault(text, t, number + 1, Input::kText);
    }
    if (t.kind == Token::kCloser) {
      array = {array.number + 1, t.end, number + 1};
    }
    if (t.kind != Token::kValue) continue;

    ++number;
    if (t.end == t.begin + kMarker.size()) {
      RefuseValueFault(text, t, number, Input::kText);
    }
    if (number % 2 == 1) {
      first = t;
      first_array = array;
      continue;
    }
    // A "};" between the pair: the array of the first has no partner for it.
    if (array.number != first_array.number) {
      RefuseOddCount(text, first_array, first, number - 1, true);
    }
    const std::string_view between = text.substr(first.end, t.begin - first.end);
    if (!std::all_of(between.begin(), between.end(), text::IsSeparator) &&
        text::Length(between) != 1) {
      sentences::Refuse(sentences::NotNeighbours({number - 1, {}, TextOf(text, first)},
                                                 {number, {}, TextOf(text, t)}, between),
                        {Input::kText, first.end, t.begin});
    }
    const std::string_view digits1 =
        text.substr(first.begin + kMarker.size(), first.end - first.begin - kMarker.size());
    const std::string_view digits2 =
        text.substr(t.begin + kMarker.size(), t.end - t.begin - kMarker.size());
    if (text::Length(digits1) != text::Length(digits2)) {
      sentences::Refuse(sentences::WidthsDiffer({number - 1, {}, TextOf(text, first)},
                                                {number, {}, TextOf(text, t)}),
                        {Input::kText, first.begin, t.end});
    }
    // The pair's first value up to its last digit, then the second's digits.
    result.append(text.substr(copied, first.end - copied));
    copied = t.begin + kMarker.size();
  }
  if (number % 2 == 1) {
    RefuseOddCount(text, first_array, first, number, first_array.number > 1);
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace paths
}  // namespace conversions
