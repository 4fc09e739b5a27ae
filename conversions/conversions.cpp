#include "conversions/conversions.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "scanner.h"
#include "text.h"

namespace conversions {
namespace {

using scan::Scanner;
using scan::Token;

constexpr std::string_view kMarker = "0x";

// ---------------------------------------------------------------------------
// Sentences

// "1 value", "3 values".
std::string Values(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

// Why values behind the last "};" can't be dropped; `closers` counts the
// "};" in front of them.
std::string LostValues(std::size_t lost, std::size_t closers) {
  if (closers == 0) {
    return "No \"};\" closes the values, so all " + Values(lost) +
           " would be lost; end each array with \"};\".";
  }
  return Values(lost) +
         " after the last \"};\" would be lost; end each array with \"};\".";
}

// At most the first few characters of `text`, and "…" where more follow.
std::string Abridged(std::string_view text) {
  constexpr std::size_t kMaxCharacters = 24;
  const std::string_view shown = text::Left(text, kMaxCharacters);
  std::string abridged(shown);
  if (shown.size() < text.size()) abridged += "…";
  return abridged;
}

// `text` in quotes, as a sentence shows it: abridged, with line breaks and
// tabs written as escapes, so that a sentence stays one line.
std::string Quote(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : Abridged(text)) {
    switch (c) {
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted += c;
    }
  }
  return quoted += '"';
}

// The text of a value, as a sentence names it: 0xab.
std::string Shown(std::string_view text, const Token& value) {
  return Abridged(text.substr(value.begin, value.end - value.begin));
}

// "value 3 (0x12)", or "value 3 of layer 1 (0x12)" where planes are told apart.
std::string Named(std::size_t number, std::string_view plane,
                  std::string_view text, const Token& value) {
  std::string named = "value " + std::to_string(number);
  if (!plane.empty()) named.append(" of ").append(plane);
  return named + " (" + Shown(text, value) + ")";
}

std::string Capitalized(std::string sentence) {
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  }
  return sentence;
}

[[noreturn]] void Refuse(const std::string& sentence, Input input,
                         std::size_t begin, std::size_t end) {
  throw ConversionError(sentence, Place{input, begin, end});
}

[[noreturn]] void Refuse(const std::string& sentence, Input input,
                         const Token& token) {
  Refuse(sentence, input, token.begin, token.end);
}

[[noreturn]] void RefuseUnclosedComment(Input input, const Token& opener) {
  Refuse("A \"/*\" comment is never closed, so the text after it would be lost.",
         input, opener);
}

[[noreturn]] void RefuseEmptyValue(std::size_t number, std::string_view plane,
                                   Input input, const Token& value) {
  std::string sentence = "Value " + std::to_string(number);
  if (!plane.empty()) sentence.append(" of ").append(plane);
  Refuse(sentence + " is empty: no digit follows its \"0x\".", input, value);
}

[[noreturn]] void RefuseUpperCaseMarkers(Input input, const Token& first) {
  Refuse("The values are written with \"0X\"; write them with a lower-case "
         "\"0x\".",
         input, first);
}

// ---------------------------------------------------------------------------
// What a whole text holds

// One walk over a text (or a range of it): its values, closers and the first
// of each fault, for the checks that must be made before converting.
struct Survey {
  std::size_t values = 0;
  std::optional<Token> first_upper;
  std::optional<Token> first_empty;
  std::size_t first_empty_number = 0;
  std::optional<Token> unclosed;
};

// Surveys text[begin, end), calling `on_token` for every token found.
template <typename OnToken>
Survey Walk(std::string_view text, std::size_t begin, std::size_t end,
            OnToken on_token) {
  Survey survey;
  Scanner scanner(text, begin, end);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    switch (t.kind) {
      case Token::kValue:
        ++survey.values;
        if (t.end == t.begin + kMarker.size() && !survey.first_empty) {
          survey.first_empty = t;
          survey.first_empty_number = survey.values;
        }
        break;
      case Token::kUpperValue:
        if (!survey.first_upper) survey.first_upper = t;
        break;
      case Token::kUnclosedComment:
        survey.unclosed = t;
        break;
      default:
        break;
    }
    on_token(t);
  }
  return survey;
}

// Refuses a text with an unclosed comment or an empty value, or whose values
// are all written "0X". `plane` names the values in a sentence.
void CheckSurvey(const Survey& survey, Input input, std::string_view plane = {}) {
  if (survey.unclosed) RefuseUnclosedComment(input, *survey.unclosed);
  if (survey.first_empty) {
    RefuseEmptyValue(survey.first_empty_number, plane, input, *survey.first_empty);
  }
  if (survey.values == 0 && survey.first_upper) {
    RefuseUpperCaseMarkers(input, *survey.first_upper);
  }
}

// The value numbered `number` (from 1) in text[begin, end).
Token NthValue(std::string_view text, std::size_t begin, std::size_t end,
               std::size_t number) {
  Scanner scanner(text, begin, end);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kValue && --number == 0) return t;
  }
  return {Token::kEnd, end, end};
}

// ---------------------------------------------------------------------------
// The interleaver's planes and result

// A plane: the values of a range of a text, handed out one by one, each with
// the text that follows it up to the next value or the range's end.
struct Plane {
  std::string_view name;  // "layer 1", "layer 2", "the mask"
  Input input;
  std::string_view text;  // the whole argument
  std::size_t begin;      // the range within it
  std::size_t end;
};

// Walks the values of a plane.
class PlaneWalker {
 public:
  explicit PlaneWalker(const Plane& plane)
      : plane_(plane), scanner_(plane.text, plane.begin, plane.end) {
    Advance();  // the text in front of the first value is never used
  }

  bool HasValue() const { return next_.kind == Token::kValue; }
  const Plane& plane() const { return plane_; }
  Scanner& scanner() { return scanner_; }
  const Token& value() const { return next_; }
  std::size_t number() const { return number_; }

  // After the text behind the current value has been walked: `next` is the
  // token that ended it, a value or the end.
  void Reached(const Token& next) {
    next_ = next;
    ++number_;
  }

 private:
  void Advance() {
    for (next_ = scanner_.Next();
         next_.kind != Token::kValue && next_.kind != Token::kEnd;
         next_ = scanner_.Next()) {
    }
  }

  Plane plane_;
  Scanner scanner_;
  Token next_{Token::kEnd, 0, 0};
  std::size_t number_ = 1;  // of the current value
};

// Builds the interleaved result: each value goes in with what followed it in
// its plane, every "};" turned into ",". Remembers the end of the text up to
// the last "};", the values that come after it, and the first text that has
// no place between two values of a clean list.
class Result {
 public:
  explicit Result(std::string& out) : out_(out) {}

  // Appends the current value of `walker` and the text behind it.
  void Append(PlaneWalker& walker);

  // Drops the text after the last "};". Throws when the result would not be
  // a clean list or would lose values.
  void Finish();

 private:
  struct Fault {
    std::size_t at;  // where in the result
    std::string sentence;
    Place place;
  };

  // Checks text[begin, end) of a plane, which holds no token and goes into
  // the result at `at_in_result`: only commas and white space belong there.
  // `named()` names the value in front of it.
  template <typename Named>
  void CheckPlain(const Plane& plane, std::size_t begin, std::size_t end,
                  std::size_t at_in_result, const Named& named);
  void Note(std::size_t at, std::string sentence, Place place) {
    if (!fault_) fault_ = Fault{at, std::move(sentence), place};
  }

  std::string& out_;
  std::size_t kept_ = 0;        // end of the result up to the last "};"
  std::size_t closers_ = 0;
  std::size_t values_after_ = 0;  // values since the last "};"
  Place first_after_;            // the first of them
  std::optional<Fault> fault_;  // the first, which is the first in the result
};


void Result::Append(PlaneWalker& walker) {
  const Plane& plane = walker.plane();
  const Token value = walker.value();
  // Named only when a sentence needs it: most values never do.
  const auto named = [&] {
    return Named(walker.number(), plane.name, plane.text, value);
  };
  if (values_after_++ == 0) first_after_ = Place{plane.input, value.begin, value.end};

  // The value and the text behind it go in as they stand, in one piece up to
  // each "};", which goes in as ",". `copied` is where the next piece starts.
  std::size_t copied = value.begin;
  const auto at_in_result = [&](std::size_t pos) { return out_.size() + pos - copied; };
  std::size_t pos = value.end;
  Token t = walker.scanner().Next();
  for (; t.kind != Token::kValue && t.kind != Token::kEnd;
       t = walker.scanner().Next()) {
    CheckPlain(plane, pos, t.begin, at_in_result(pos), named);
    if (t.kind == Token::kCloser) {
      out_.append(plane.text.substr(copied, t.begin - copied)).push_back(',');
      kept_ = out_.size();
      ++closers_;
      values_after_ = 0;
      // The array ends here: what follows it up to the next value (the head
      // of another array, a comment behind it) is no part of the list.
      do {
        t = walker.scanner().Next();
      } while (t.kind != Token::kValue && t.kind != Token::kEnd);
      copied = pos = t.begin;
      break;
    } else if (!fault_ && t.kind == Token::kLineComment && t.end == plane.end) {
      // No line break ends it here: the next value would be commented out.
      Note(at_in_result(t.begin),
           Capitalized("a \"//\" comment behind " + named() +
                       " would hide the value after it in the result."),
           {plane.input, t.begin, t.end});
    } else if (!fault_ && t.kind != Token::kBlockComment &&
               t.kind != Token::kLineComment) {
      // "0X12" is text, and no separator.
      Note(at_in_result(t.begin),
           Quote(plane.text.substr(t.begin, t.end - t.begin)) +
               " stands behind " + named() +
               ", where only commas, white space and comments belong.",
           {plane.input, t.begin, t.end});
    }
    pos = t.end;
  }
  CheckPlain(plane, pos, t.begin, at_in_result(pos), named);
  if (!fault_ && t.begin == value.end) {
    Note(at_in_result(t.begin),
         Capitalized(named() + " would run straight into the next value, "
                               "with no comma between them."),
         {plane.input, value.begin, value.end});
  }
  out_.append(plane.text.substr(copied, t.begin - copied));
  walker.Reached(t);
}

template <typename Named>
void Result::CheckPlain(const Plane& plane, std::size_t begin, std::size_t end,
                        std::size_t at_in_result, const Named& named) {
  const std::string_view plain = plane.text.substr(begin, end - begin);
  const auto odd = std::find_if_not(plain.begin(), plain.end(), text::IsSeparator);
  if (odd != plain.end() && !fault_) {
    const std::size_t from = static_cast<std::size_t>(odd - plain.begin());
    const auto stop = std::find_if(odd, plain.end(), text::IsSeparator);
    const std::size_t to = static_cast<std::size_t>(stop - plain.begin());
    Note(at_in_result + from,
         Quote(plain.substr(from, to - from)) + " stands behind " + named() +
             ", where only commas, white space and comments belong.",
         {plane.input, begin + from, begin + to});
  }
}

void Result::Finish() {
  if (fault_ && fault_->at < kept_) {
    throw ConversionError(fault_->sentence, fault_->place);
  }
  if (values_after_ > 0) {
    throw ConversionError(LostValues(values_after_, closers_), first_after_);
  }
  out_.resize(kept_);
}

// The layers cut into layer 1 and layer 2, and how many values each holds.
struct Layers {
  Plane layer1;
  Plane layer2;
  std::size_t count1 = 0;
  std::size_t count2 = 0;
};

// Where the middle of the layers text [begin, end) falls: layer 1 is
// [begin, cut1), layer 2 [cut2, end). Refuses a middle that falls inside a
// value or a comment.
Layers SplitInHalves(std::string_view layers, std::size_t begin, std::size_t end) {
  const auto [first, second] = SplitHalves(layers.substr(begin, end - begin));
  const std::size_t cut1 = begin + first.size();
  const std::size_t cut2 = end - second.size();
  // The bytes no value or comment may straddle: the cut, or the middle
  // character that both halves hold or neither does.
  const std::size_t low = std::min(cut1, cut2);
  const std::size_t high = std::max(cut1, cut2);
  Layers split{{"layer 1", Input::kText, layers, begin, cut1},
               {"layer 2", Input::kText, layers, cut2, end}};
  std::size_t number = 0;
  Walk(layers, begin, end, [&](const Token& t) {
    if (t.kind == Token::kValue) ++number;
    const bool comment =
        t.kind == Token::kBlockComment || t.kind == Token::kLineComment;
    const bool straddles = low == high ? t.begin < low && t.end > low
                                       : t.begin < high && t.end > low;
    if (straddles && t.kind == Token::kValue) {
      Refuse("The middle of the sprite text falls inside " +
                 Named(number, {}, layers, t) +
                 ", so it can't be cut into layer 1 and layer 2; end each "
                 "layer with \"};\".",
             Input::kText, t);
    }
    if (straddles && comment) {
      Refuse("The middle of the sprite text falls inside a comment, so it "
             "can't be cut into layer 1 and layer 2; end each layer with "
             "\"};\".",
             Input::kText, t.begin, t.begin + 2);
    }
    if (t.kind == Token::kValue) {
      if (t.end <= low) ++split.count1;
      if (t.begin >= high) ++split.count2;
    }
  });
  return split;
}

// Layer 1 and layer 2 of the layers text, checked.
Layers CutLayers(std::string_view layers) {
  const std::string_view trimmed = text::Trim(layers);
  const std::size_t begin = static_cast<std::size_t>(trimmed.data() - layers.data());
  const std::size_t end = begin + trimmed.size();

  Token closers[3]{};
  std::size_t closer_count = 0;
  std::size_t per_closer[3] = {0, 0, 0};  // values before the 1st, 2nd, after
  std::optional<Token> first_tail_value;
  const Survey survey = Walk(layers, begin, end, [&](const Token& t) {
    if (t.kind == Token::kCloser) {
      if (closer_count < 3) closers[closer_count] = t;
      ++closer_count;
    } else if (t.kind == Token::kValue) {
      const std::size_t part = std::min<std::size_t>(closer_count, 2);
      if (part == 2 && !first_tail_value) first_tail_value = t;
      ++per_closer[part];
    }
  });
  CheckSurvey(survey, Input::kText);

  Layers cut;
  if (survey.values == 0) {
    cut = {{"layer 1", Input::kText, layers, begin, begin},
           {"layer 2", Input::kText, layers, begin, begin}};
  } else if (closer_count > 2) {
    Refuse("The sprite text holds more than two arrays (" +
               std::to_string(closer_count) +
               " \"};\"); it must hold layer 1 and layer 2 only.",
           Input::kText, closers[2]);
  } else if (closer_count == 2) {
    if (first_tail_value) {
      Refuse(Capitalized(Values(per_closer[2]) +
                         " after the second array would be lost; the sprite "
                         "text must hold layer 1 and layer 2 only."),
             Input::kText, *first_tail_value);
    }
    cut = {{"layer 1", Input::kText, layers, begin, closers[0].end},
           {"layer 2", Input::kText, layers, closers[0].end, closers[1].end},
           per_closer[0], per_closer[1]};
  } else {
    cut = SplitInHalves(layers, begin, end);
  }

  if (cut.count1 != cut.count2) {
    const std::string sentence =
        cut.count1 == 0
            ? "Layer 1 has no values, but layer 2 has " + Values(cut.count2) +
                  "; every plane needs the same number of values."
            : "Layer 2 has " + Values(cut.count2) + ", but layer 1 has " +
                  Values(cut.count1) +
                  "; every plane needs the same number of values.";
    // The first value without a partner.
    const Plane& longer = cut.count1 > cut.count2 ? cut.layer1 : cut.layer2;
    const Token unpartnered = NthValue(layers, longer.begin, longer.end,
                                       std::min(cut.count1, cut.count2) + 1);
    Refuse(sentence, Input::kText, unpartnered);
  }
  return cut;
}

// Both members of InterleavePlanes; `mask` is null for two planes.
std::string Interleave(std::string_view layers, const std::string_view* mask) {
  const Layers cut = CutLayers(layers);
  if (cut.count1 == 0) return {};

  Plane planes[3] = {cut.layer1, cut.layer2, {}};
  int plane_count = 2;
  if (mask) {
    const Survey survey = Walk(*mask, 0, mask->size(), [](const Token&) {});
    CheckSurvey(survey, Input::kMask, "the mask");
    if (survey.values != cut.count1) {
      const std::string sentence =
          "The mask has " + Values(survey.values) + ", but layer 1 has " +
          Values(cut.count1) + "; every plane needs the same number of values.";
      if (survey.values < cut.count1) {
        Refuse(sentence, Input::kText,
               NthValue(layers, cut.layer1.begin, cut.layer1.end,
                        survey.values + 1));
      }
      Refuse(sentence, Input::kMask,
             NthValue(*mask, 0, mask->size(), cut.count1 + 1));
    }
    planes[2] = {"the mask", Input::kMask, *mask, 0, mask->size()};
    plane_count = 3;
  }

  // Every value goes in with the text behind it in its plane, and a "};"
  // only shrinks: this is the most the result can need.
  std::string out;
  std::size_t most = 0;
  for (int p = 0; p < plane_count; ++p) most += planes[p].end - planes[p].begin;
  out.reserve(most);

  Result result(out);
  std::vector<PlaneWalker> walkers(planes, planes + plane_count);
  while (walkers[0].HasValue()) {
    for (PlaneWalker& walker : walkers) result.Append(walker);
  }
  result.Finish();
  return out;
}

}  // namespace

std::vector<Value> FindValues(std::string_view text, Input input) {
  std::vector<Value> values;
  const Survey survey = Walk(text, 0, text.size(), [&](const Token& t) {
    if (t.kind == Token::kValue) values.push_back({t.begin, t.end});
  });
  CheckSurvey(survey, input);
  return values;
}

std::string JoinBytePairs(std::string_view text) {
  std::string result;
  result.reserve(text.size());  // joining only ever removes text

  std::size_t copied = 0;  // text[0, copied) is in the result
  std::size_t number = 0;
  Token first{};           // the first value of the pair under way
  std::optional<Token> first_upper;
  Scanner scanner(text);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kUnclosedComment) RefuseUnclosedComment(Input::kText, t);
    if (t.kind == Token::kUpperValue && !first_upper) first_upper = t;
    if (t.kind != Token::kValue) continue;

    ++number;
    if (t.end == t.begin + kMarker.size()) {
      RefuseEmptyValue(number, {}, Input::kText, t);
    }
    if (number % 2 == 1) {
      first = t;
      continue;
    }
    const std::string_view between = text.substr(first.end, t.begin - first.end);
    if (!std::all_of(between.begin(), between.end(), text::IsSeparator) &&
        text::Length(between) != 1) {
      Refuse("Values " + std::to_string(number - 1) + " (" + Shown(text, first) +
                 ") and " + std::to_string(number) + " (" + Shown(text, t) +
                 ") are not neighbours: " + Quote(between) +
                 " stands between them, where only commas and white space, "
                 "or one other character, may.",
             Input::kText, first.end, t.begin);
    }
    const std::string_view digits1 =
        text.substr(first.begin + kMarker.size(), first.end - first.begin - kMarker.size());
    const std::string_view digits2 =
        text.substr(t.begin + kMarker.size(), t.end - t.begin - kMarker.size());
    if (text::Length(digits1) != text::Length(digits2)) {
      Refuse("Values " + std::to_string(number - 1) + " (" + Shown(text, first) +
                 ") and " + std::to_string(number) + " (" + Shown(text, t) +
                 ") differ in width; write both with the same number of digits.",
             Input::kText, first.begin, t.end);
    }
    // The pair's first value up to its last digit, then the second's digits.
    result.append(text.substr(copied, first.end - copied));
    copied = t.begin + kMarker.size();
  }
  if (number % 2 == 1) {
    Refuse("The list has an odd number of values (" + std::to_string(number) +
               "): " + Named(number, {}, text, first) +
               ", the last, has no partner.",
           Input::kText, first);
  }
  if (number == 0 && first_upper) RefuseUpperCaseMarkers(Input::kText, *first_upper);
  result.append(text.substr(copied));
  return result;
}

std::string InterleavePlanes(std::string_view layers) {
  return Interleave(layers, nullptr);
}

std::string InterleavePlanes(std::string_view layers, std::string_view mask) {
  return Interleave(layers, &mask);
}

std::pair<std::string_view, std::string_view> SplitHalves(std::string_view text) {
  const std::size_t half = text::Half(text::Length(text));
  return {text::Left(text, half), text::Right(text, half)};
}

std::string RejoinAtClosers(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  std::size_t kept = 0;            // result up to the last "};"
  std::size_t copied = 0;          // text[0, copied) is in the result
  std::size_t values_after = 0;    // values since the last "};"
  std::optional<Token> first_after;
  std::size_t closers = 0;
  Scanner scanner(text);
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    if (t.kind == Token::kUnclosedComment) RefuseUnclosedComment(Input::kText, t);
    if (t.kind == Token::kValue && values_after++ == 0) first_after = t;
    if (t.kind != Token::kCloser) continue;
    result.append(text.substr(copied, t.begin - copied)).push_back(',');
    kept = result.size();
    copied = t.end;
    ++closers;
    values_after = 0;
  }
  if (values_after > 0) {
    Refuse(LostValues(values_after, closers), Input::kText, *first_after);
  }
  result.resize(kept);
  return result;
}

}  // namespace conversions
