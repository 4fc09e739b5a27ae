// Fuzzes layouts::Convert and layouts::Split: the input as it comes, with a
// few named layouts, and a text drawn from it with two drawn layouts of the
// same planes. Converting there and back gives the text; only value texts
// (as FindValues reads them) move, each to the slot that a second reading of
// the order gives; text that fills whole tiles of both layouts converts;
// joining what Split gives gives the text back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_checks.h"
#include "layout_drawing.h"
#include "layouts/layouts.h"
#include "planes_checks.h"

namespace {

using layouts::Layout;
using layouts::Plane;

// The order of `count` values, read straight from the contract: tile after
// tile; in a tile, group after group; in a group, for each block index each
// plane in turn, a block of its values. Each position as (plane, index).
std::vector<std::pair<Plane, std::size_t>> OrderOf(const Layout& layout,
                                                   std::size_t count) {
  std::vector<std::pair<Plane, std::size_t>> order;
  const std::size_t planes = layout.plane_count();
  const std::size_t block = layout.block();
  const std::size_t rows = layout.rows() > 0 ? layout.rows() : count / (planes * block);
  for (std::size_t tile = 0; order.size() < count; ++tile) {
    for (const auto& group : layout.groups()) {
      for (std::size_t k = 0; k < rows; ++k) {
        for (const Plane plane : group) {
          for (std::size_t w = 0; w < block; ++w) {
            order.emplace_back(plane, tile * rows * block + k * block + w);
          }
        }
      }
    }
  }
  return order;
}

// Whether `count` values fill whole tiles of `layout`.
bool Fills(const Layout& layout, std::size_t count) {
  const std::size_t unit = layout.plane_count() * layout.block() *
                           (layout.rows() > 0 ? layout.rows() : 1);
  return count % unit == 0;
}

std::string_view At(std::string_view text, const conversions::Value& span) {
  return text.substr(span.begin, span.end - span.begin);
}

// The values FindValues reads in `text`, or nothing where it refuses it: the
// layouts read by it alone.
std::optional<conversions::ValueIndex> Values(std::string_view text) {
  try {
    return conversions::FindValues(text);
  } catch (const conversions::ConversionError&) {
    return std::nullopt;
  }
}

std::optional<std::string> RunLayouts(const auto& conversion, std::string_view text) {
  return fuzz::Run(conversion, {text}, nullptr, fuzz::Reading::kAnySyntax);
}

void CheckConvert(std::string_view text, const Layout& from, const Layout& to) {
  bool declaration_refused = false;
  conversions::Place refused_at;
  const auto result = fuzz::Run(
      [&] {
        try {
          return layouts::Convert(text, from, to);
        } catch (const layouts::DeclarationError&) {
          declaration_refused = true;
          throw;
        }
      },
      {text}, &refused_at, fuzz::Reading::kAnySyntax);
  const std::optional<conversions::ValueIndex> read = Values(text);
  if (!read) {
    fuzz::Check(!result, "a text that FindValues refuses was converted");
    return;
  }
  const std::size_t count = read->size();
  const bool fills = Fills(from, count) && Fills(to, count);
  // Each slot of `to` gets the value that holds the same plane and index in
  // `from`; the first that would get a value declared otherwise, where the
  // values fill whole tiles.
  std::map<std::pair<Plane, std::size_t>, std::size_t> source;
  std::vector<std::pair<Plane, std::size_t>> to_order;
  std::optional<std::size_t> otherwise;  // the value that would move there
  if (fills) {
    const auto from_order = OrderOf(from, count);
    for (std::size_t i = 0; i < count; ++i) source[from_order[i]] = i;
    to_order = OrderOf(to, count);
    for (std::size_t i = 0; i < count && !otherwise; ++i) {
      const std::size_t moved = source[to_order[i]];
      if (!fuzz::DeclaredAlike(text, *read, moved, i)) otherwise = moved;
    }
  }
  if (!result) {
    fuzz::Check(!fills || otherwise,
                "a text that fills whole tiles of both layouts, each value moving where one "
                "declared alike was, was refused");
    fuzz::Check(declaration_refused == (fills && otherwise.has_value()),
                "refused as a move into a place declared otherwise, or not, wrongly");
    if (declaration_refused) {
      fuzz::Check(refused_at.begin == (*read)[*otherwise].begin &&
                      refused_at.end == (*read)[*otherwise].end,
                  "a move into a place declared otherwise refused at another value");
    }
    return;
  }
  fuzz::Check(fills, "a text that leaves a tile unfilled was converted");
  fuzz::Check(!otherwise, "a value moved into the place of a value declared otherwise");

  // Every byte outside the values stays; each value goes to its slot.
  const std::optional<conversions::ValueIndex> converted = Values(*result);
  fuzz::Check(converted.has_value() && converted->size() == count,
              "the values changed in number");
  std::size_t gap = 0;        // where the text in front of the value starts
  std::size_t result_gap = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const conversions::Value slot = (*converted)[i];
    fuzz::Check(result->substr(result_gap, slot.begin - result_gap) ==
                    text.substr(gap, (*read)[i].begin - gap),
                "text between values moved or changed");
    fuzz::Check(At(*result, slot) == At(text, (*read)[source[to_order[i]]]),
                "a value went to another slot than its plane and index give");
    gap = (*read)[i].end;
    result_gap = slot.end;
  }
  fuzz::Check(result->substr(result_gap) == text.substr(gap),
              "the text after the last value changed");

  const auto back = RunLayouts([&] { return layouts::Convert(*result, to, from); }, *result);
  fuzz::Check(back.has_value() && *back == text,
              "converting back did not give the text");
}

void CheckSplit(std::string_view text) {
  const auto result = RunLayouts([text] { return layouts::Split(text); }, text);
  const std::optional<conversions::ValueIndex> read = Values(text);
  if (!read) {
    fuzz::Check(!result, "a text that FindValues refuses was split");
    return;
  }
  if (!result) {
    const bool odd = std::any_of(read->begin(), read->end(), [&](conversions::Value v) {
      const std::string_view written = At(text, v);
      const conversions::Written how = conversions::WrittenOf(written);
      return how.base == 10 || how.base == 8 ||
             fuzz::Characters(written.substr(how.prefix,
                                             written.size() - how.prefix - how.suffix)) %
                     2 ==
                 1;
    });
    fuzz::Check(odd, "a text of even values was refused");
    return;
  }
  // Halves of a value that is no number ("0xgh") may be read as numbers too
  // large for its array's type: the halves are read only where they can be.
  const std::optional<conversions::ValueIndex> halves = Values(*result);
  fuzz::Check(!halves || halves->size() == 2 * read->size(), "a value did not become two");
  // Where the values are the "0x" values anywhere, joining gives the text
  // back.
  const fuzz::CText hex = fuzz::ReadCText(text);
  if (hex.values.size() != read->size() || !hex.refused.empty()) return;
  for (std::size_t i = 0; i < read->size(); ++i) {
    if (hex.values[i].begin != (*read)[i].begin || hex.values[i].end != (*read)[i].end) return;
  }
  const auto joined = fuzz::Run(
      [&] { return conversions::JoinBytePairs(*result); }, {*result});
  fuzz::Check(joined.has_value() && *joined == text,
              "joining what Split gave did not give the text");
}

// Array text of `count` values amid comments, names and separators that
// real exports hold.
std::string DrawText(FuzzedDataProvider& data, std::size_t count) {
  static constexpr std::string_view kHeads[] = {
      "", "{", "const unsigned char tiles[] = {\r\n  /* Tile 0x00 */\r\n  ",
      "static const uint8_t icon_10x10[] PROGMEM = { // 0x00 = off\n  ",
      "unsigned char hero_png[] = {\n  ", "é[] = {"};
  static constexpr std::string_view kTails[] = {
      "", "};", "\r\n};\r\n", ",\n};\nunsigned int hero_png_len = 64;\n",
      "}; // 0x00", "};\nmask[] = {};\n"};
  std::string text(fuzz::Pick(data, kHeads));
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += fuzz::Pick(data, fuzz::kSeparators);
    std::string digits = fuzz::Digits(data, fuzz::DigitCount(data));
    if (const std::size_t length = fuzz::LongLength(data)) digits = fuzz::Stretched(digits, length);
    text += "0x" + digits;
  }
  return text += fuzz::Pick(data, kTails);
}

void CheckDrawn(FuzzedDataProvider& data) {
  std::vector<Plane> planes = fuzz::DrawPlanes(data);
  const Layout from = fuzz::DrawLayout(data, planes);
  if (data.ConsumeIntegralInRange(0, 15) == 0) {
    // Other planes: refused before the text is read.
    const Plane dropped = planes.front();
    planes.erase(planes.begin());
    if (planes.empty()) planes.push_back(dropped == layouts::kMask ? 0 : layouts::kMask);
    const Layout other = fuzz::DrawLayout(data, planes);
    try {
      layouts::Convert("0x /* never read", from, other);
      fuzz::Fail("layouts with different planes were converted");
    } catch (const layouts::LayoutError&) {
    }
    return;
  }
  const Layout to = fuzz::DrawLayout(data, planes);

  // Whole tiles of both mostly, and now and then a few values more or less.
  const std::size_t unit_from = from.plane_count() * from.block() * std::max<std::size_t>(from.rows(), 1);
  const std::size_t unit_to = to.plane_count() * to.block() * std::max<std::size_t>(to.rows(), 1);
  const std::size_t lcm = std::lcm(unit_from, unit_to);
  std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, 3) *
                      (lcm <= 256 ? lcm : unit_from);
  if (data.ConsumeIntegralInRange(0, 3) == 0) {
    count += data.ConsumeIntegralInRange<std::size_t>(1, 5);
  }
  const std::string text = DrawText(data, count);
  CheckConvert(text, from, to);
  CheckSplit(text);
}

// Parse takes any text: a layout, or a LayoutError.
void CheckParse(std::string_view text) {
  try {
    const Layout layout = layouts::Parse(text);
    fuzz::Check(layouts::Parse(layout.pattern()).pattern() == layout.pattern(),
                "a pattern read back gave another layout");
  } catch (const layouts::LayoutError& error) {
    fuzz::Check(*error.what() != '\0', "a LayoutError without a sentence");
  } catch (...) {
    fuzz::Fail("Parse threw something other than a LayoutError");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  static const std::pair<Layout, Layout> kPairs[] = {
      {layouts::Parse("planar2"), layouts::Parse("interleaved2")},
      {layouts::Parse("nes"), layouts::Parse("gb")},
      {layouts::Parse("interleaved2m"), layouts::Parse("planar2m")},
  };
  for (const auto& [from, to] : kPairs) CheckConvert(input, from, to);
  CheckSplit(input);
  CheckParse(input.substr(0, 64));
  FuzzedDataProvider data(bytes, size);
  CheckDrawn(data);
  return 0;
}
