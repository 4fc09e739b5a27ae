#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "conversions/conversions.h"
#include "output.h"
#include "paths.h"
#include "planes.h"
#include "sentences.h"
#include "survey.h"
#include "text.h"

namespace conversions {
namespace {

using scan::Token;

// The layers cut into layer 1 and layer 2, and how many values each holds.
struct Layers {
  Plane layer1;
  Plane layer2;
  std::size_t count1 = 0;
  std::size_t count2 = 0;
};

// Where the middle of the layers text [begin, end) falls: layer 1 is
// [begin, cut1), layer 2 [cut2, end). Refuses a middle that falls inside a
// value, a comment or a "};".
Layers SplitInHalves(std::string_view layers, std::size_t begin, std::size_t end) {
  const auto [first, second] = SplitHalves(layers.substr(begin, end - begin));
  const std::size_t cut1 = begin + first.size();
  const std::size_t cut2 = end - second.size();
  // The bytes no token may straddle: the cut, or the middle character that
  // both halves hold or neither does.
  const std::size_t low = std::min(cut1, cut2);
  const std::size_t high = std::max(cut1, cut2);
  // A cut between the CR and the LF of a line end would leave a lone CR
  // behind layer 1's last value: layer 1 takes the LF along.
  const bool cuts_line_end = cut1 > begin && cut1 < end && layers[cut1 - 1] == '\r' &&
                             layers[cut1] == '\n';
  Layers split{{"layer 1", Input::kText, layers, begin, cuts_line_end ? cut1 + 1 : cut1},
               {"layer 2", Input::kText, layers, cut2, end}};
  split.layer1.ends_at_middle = true;
  std::size_t number = 0;
  Walk(layers, begin, end, [&](const Token& t) {
    if (t.kind == Token::kValue) ++number;
    const bool straddles = low == high ? t.begin < low && t.end > low
                                       : t.begin < high && t.end > low;
    if (straddles) {
      switch (t.kind) {
        case Token::kValue:
          sentences::Refuse(sentences::MiddleInsideValue(
                                {number, {}, TextOf(layers, t)}),
                            PlaceOf(Input::kText, t));
        case Token::kBlockComment:
        case Token::kLineComment:
          sentences::Refuse(sentences::MiddleInsideComment(),
                            {Input::kText, t.begin, t.begin + 2});
        case Token::kCloser:
          sentences::Refuse(sentences::MiddleInsideCloser(),
                            PlaceOf(Input::kText, t));
        default:
          break;
      }
    }
    if (t.kind == Token::kValue) {
      if (t.end <= low) ++split.count1;
      if (t.begin >= high) ++split.count2;
    }
  });
  return split;
}

// Where the layers lie in `layers`: [begin, end), without the white space
// around them. Both ways of interleaving cut from there.
struct LayersRange {
  std::size_t begin;
  std::size_t end;
};

LayersRange RangeOfLayers(std::string_view layers) {
  const std::string_view trimmed = text::Trim(layers);
  const std::size_t begin = static_cast<std::size_t>(trimmed.data() - layers.data());
  return {begin, begin + trimmed.size()};
}

// Layer 1 and layer 2 of the layers text, checked.
Layers CutLayers(std::string_view layers) {
  const auto [begin, end] = RangeOfLayers(layers);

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
  CheckSurvey(layers, survey, Input::kText);

  Layers cut;
  if (survey.values == 0) {
    cut = {{"layer 1", Input::kText, layers, begin, begin},
           {"layer 2", Input::kText, layers, begin, begin}};
  } else if (closer_count > 2) {
    sentences::Refuse(sentences::MoreThanTwoArrays(closer_count),
                      PlaceOf(Input::kText, closers[2]));
  } else if (closer_count == 2) {
    if (first_tail_value) {
      sentences::Refuse(sentences::ValuesAfterSecondArray(per_closer[2]),
                        PlaceOf(Input::kText, *first_tail_value));
    }
    cut = {{"layer 1", Input::kText, layers, begin, closers[0].end},
           {"layer 2", Input::kText, layers, closers[0].end, closers[1].end},
           per_closer[0], per_closer[1]};
  } else {
    cut = SplitInHalves(layers, begin, end);
  }

  if (cut.count1 != cut.count2) {
    // The first value without a partner.
    const Plane& longer = cut.count1 > cut.count2 ? cut.layer1 : cut.layer2;
    const Token unpartnered = NthValue(layers, longer.begin, longer.end,
                                       std::min(cut.count1, cut.count2) + 1);
    sentences::Refuse(sentences::CountsDiffer("layer 2", cut.count2, cut.count1),
                      PlaceOf(Input::kText, unpartnered));
  }
  return cut;
}

}  // namespace

namespace paths {

std::optional<std::string> InterleavePlanesByBlocks(std::string_view layers,
                                                    const std::string_view* mask) {
  // Two arrays: layer 1 up to the first "};", which the first "};" in the
  // text is unless a comment holds it, and layer 2 after it, which must end
  // with the second and last.
  const auto [begin, end] = RangeOfLayers(layers);
  const std::size_t closer = layers.substr(0, end).find("};", begin);
  if (closer == std::string_view::npos) return std::nullopt;
  const std::size_t middle = closer + 2;

  PieceReader planes[3] = {
      {layers, begin, middle, true},
      {layers, middle, end, true},
      {mask ? *mask : std::string_view(), 0, mask ? mask->size() : 0, false}};
  const std::string_view texts[3] = {layers, layers, mask ? *mask : std::string_view()};
  const int plane_count = mask ? 3 : 2;

  // Each piece goes in whole, a "};" as ",": the most the result can need.
  Output out(end - begin + (mask ? mask->size() : 0));
  bool any = false;
  while (const Piece* first = planes[0].Next()) {
    any = true;
    for (int p = 0; p < plane_count; ++p) {
      const Piece* piece = p == 0 ? first : planes[p].Next();
      if (piece == nullptr) return std::nullopt;  // fewer values than layer 1
      out.Append(texts[p], piece->begin, piece->end);
      if (piece->closer) out.Push(',');
    }
  }
  // Every plane read to its end, as many values in each, the last of each
  // with its "};".
  for (int p = 0; p < plane_count; ++p) {
    if ((p > 0 && planes[p].Next() != nullptr) || !planes[p].regular()) return std::nullopt;
  }
  if (!any) return std::nullopt;
  return out.Take();
}

std::string InterleavePlanesByTokens(std::string_view layers, const std::string_view* mask) {
  const Layers cut = CutLayers(layers);
  if (cut.count1 == 0) return {};

  Plane planes[3] = {cut.layer1, cut.layer2, {}};
  int plane_count = 2;
  if (mask) {
    // Where the values the mask lacks would follow: behind its last value,
    // or at its end when it has none.
    std::size_t missing_at = mask->size();
    const Survey survey = Walk(*mask, 0, mask->size(), [&](const Token& t) {
      if (t.kind == Token::kValue) missing_at = t.end;
    });
    CheckSurvey(*mask, survey, Input::kMask, "the mask");
    if (survey.values != cut.count1) {
      const std::string sentence =
          sentences::CountsDiffer("the mask", survey.values, cut.count1);
      if (survey.values < cut.count1) {
        sentences::Refuse(sentence, {Input::kMask, missing_at, missing_at});
      }
      sentences::Refuse(sentence, PlaceOf(Input::kMask, NthValue(*mask, 0, mask->size(),
                                                                 cut.count1 + 1)));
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

}  // namespace paths

namespace {

// Both members of InterleavePlanes; `mask` is null for two planes.
std::string Interleave(std::string_view layers, const std::string_view* mask) {
  if (std::optional<std::string> result = paths::InterleavePlanesByBlocks(layers, mask)) {
    return std::move(*result);
  }
  return paths::InterleavePlanesByTokens(layers, mask);
}

}  // namespace

std::string InterleavePlanes(std::string_view layers) {
  return Interleave(layers, nullptr);
}

std::string InterleavePlanes(std::string_view layers, std::string_view mask) {
  return Interleave(layers, &mask);
}

std::pair<std::string_view, std::string_view> SplitHalves(std::string_view text) {
  // A byte a character, as in most values: the halves are counted in bytes.
  if (text::IsAscii(text)) {
    const std::size_t half = text::Half(text.size());
    return {text.substr(0, half), text.substr(text.size() - half)};
  }
  const std::size_t half = text::Half(text::Length(text));
  return {text::Left(text, half), text::Right(text, half)};
}

}  // namespace conversions
