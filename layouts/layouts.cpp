#include "layouts/layouts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>

namespace layouts {
namespace {

using conversions::ConversionError;
using conversions::Place;

constexpr std::size_t kMaxNumber = 65536;  // for ROWS and BLOCK
constexpr std::string_view kMarker = "0x";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

std::string_view Trim(std::string_view text, bool (*is_space)(char)) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Spaces and tabs, which may stand around a plane or a number.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// ---------------------------------------------------------------------------
// Sentences

// `text` in quotes, as every sentence shows what a person typed.
std::string Quoted(std::string_view text) {
  return '"' + conversions::Excerpt(text) + '"';
}

// "1 value", "3 values".
std::string Values(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

std::string PlaneName(Plane plane) {
  return plane == kMask ? "the mask" : std::to_string(plane);
}

// "a", "a and b", "a, b and c": `count` items, item i written by name_of(i).
template <typename NameOf>
std::string ListOf(std::size_t count, NameOf name_of) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " and " : ", ";
    list += name_of(i);
  }
  return list;
}

// "plane 0", "planes 0 and 1", "planes 0, 1 and the mask", "only the mask".
std::string PlaneList(const std::vector<Plane>& planes) {
  if (planes.size() == 1) {
    return planes[0] == kMask ? "only the mask" : "plane " + PlaneName(planes[0]);
  }
  return "planes " + ListOf(planes.size(), [&](std::size_t i) { return PlaneName(planes[i]); });
}

// "gb, nes, ... and maskfirst".
std::string PresetNames() {
  return ListOf(std::size(kPresets), [](std::size_t i) { return kPresets[i].name; });
}

// ---------------------------------------------------------------------------
// Reading a pattern

// Reads `pattern` into `groups`, `rows` and `block`. Returns why it is no
// layout, or nothing when it is one.
std::optional<std::string> ReadPattern(std::string_view pattern,
                                    std::vector<std::vector<Plane>>& groups,
                                    std::size_t& rows, std::size_t& block) {
  std::vector<std::string_view> parts;
  for (std::size_t from = 0;;) {
    const std::size_t slash = pattern.find('/', from);
    parts.push_back(pattern.substr(from, slash - from));
    if (slash == std::string_view::npos) break;
    from = slash + 1;
  }
  if (parts.size() > 3) return "it has more than two \"/\"; write MAP/ROWS/BLOCK";

  // MAP
  groups.clear();
  bool seen[kMask + 1] = {};
  if (Trim(parts[0], IsBlank).empty()) return "it lists no planes";
  std::vector<Plane> group;
  for (std::size_t from = 0;;) {
    const std::size_t end = parts[0].find_first_of(",;", from);
    const std::string_view token = Trim(parts[0].substr(from, end - from), IsBlank);
    if (token.empty()) return "a \",\" or \";\" has no plane on one side";
    const char c = token[0];
    if (token.size() != 1 || !((c >= '0' && c <= '7') || c == 'm')) {
      return Quoted(token) + " is no plane; planes are 0 to 7 and m";
    }
    const Plane plane = c == 'm' ? kMask : c - '0';
    if (seen[plane]) {
      return plane == kMask ? std::string("the mask appears twice")
                            : "plane " + PlaneName(plane) + " appears twice";
    }
    seen[plane] = true;
    group.push_back(plane);
    if (end == std::string_view::npos || parts[0][end] == ';') {
      groups.push_back(std::move(group));
      group.clear();
    }
    if (end == std::string_view::npos) break;
    from = end + 1;
  }

  // ROWS and BLOCK
  const auto number = [](std::string_view text) -> std::optional<std::size_t> {
    text = Trim(text, IsBlank);
    if (text.empty()) return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + static_cast<std::size_t>(c - '0');
      if (value > kMaxNumber) return std::nullopt;
    }
    return value;
  };
  rows = 0;
  block = 1;
  if (parts.size() > 1) {
    const auto read = number(parts[1]);
    if (!read) {
      return "ROWS, after the first \"/\", must be a whole number from 0 to " +
             std::to_string(kMaxNumber);
    }
    rows = *read;
  }
  if (parts.size() > 2) {
    const auto read = number(parts[2]);
    if (!read || *read == 0) {
      return "BLOCK, after the second \"/\", must be a whole number from 1 to " +
             std::to_string(kMaxNumber);
    }
    block = *read;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Walking an order

// The positions of one plane's values, in the order of their indices: as
// Order::PositionOf for indices 0, 1, 2, ..., without a division.
class PositionWalker {
 public:
  PositionWalker() = default;
  PositionWalker(std::size_t first, std::size_t stride, std::size_t rows,
                 std::size_t block, std::size_t tile_values)
      : next_(first), first_(first), stride_(stride), rows_(rows),
        block_(block), tile_values_(tile_values) {}

  std::size_t Next() {
    const std::size_t position = next_;
    if (++value_ < block_) {
      ++next_;
    } else if (value_ = 0; ++row_ < rows_) {
      next_ += stride_ - (block_ - 1);
    } else {
      row_ = 0;
      tile_ += tile_values_;
      next_ = tile_ + first_;
    }
    return position;
  }

 private:
  std::size_t next_ = 0;
  std::size_t first_ = 0;   // the first position within a tile
  std::size_t stride_ = 0;  // from one block of the plane to the next
  std::size_t rows_ = 0;
  std::size_t block_ = 1;
  std::size_t tile_values_ = 0;
  std::size_t value_ = 0;   // within the block
  std::size_t row_ = 0;
  std::size_t tile_ = 0;    // the position the tile starts at
};

// The most values in a run of whole tiles of two layouts whose moves Convert
// keeps, with the values of a run, on the stack: four tiles of the largest
// preset, snes8.
constexpr std::size_t kMaxPeriod = 256;

// Copies `size` bytes: for a value of a few bytes, two moves of 2, 4 or 8
// bytes that overlap, in place of a call.
inline void CopyShort(char* to, const char* from, std::size_t size) {
  const auto two_moves = [&](auto word) {
    std::memcpy(to, from, sizeof word);
    std::memcpy(to + size - sizeof word, from + size - sizeof word, sizeof word);
  };
  if (size >= 8 && size <= 16) {
    two_moves(std::uint64_t{});
  } else if (size >= 4 && size < 8) {
    two_moves(std::uint32_t{});
  } else if (size >= 2 && size < 4) {
    two_moves(std::uint16_t{});
  } else {
    std::memcpy(to, from, size);
  }
}

// Values in a tile of `layout` as CheckFills counts them: for a layout
// without ROWS, a block of every plane. Wide enough for any ROWS and BLOCK.
std::uint64_t FillUnit(const Layout& layout) {
  const std::uint64_t unit =
      static_cast<std::uint64_t>(layout.plane_count()) * layout.block();
  return layout.rows() > 0 ? unit * layout.rows() : unit;
}

// The walkers of each plane of `from` over `source`, its order of the
// values: plane by plane, the positions of the plane's values in the order
// of their indices, which is the order a target order asks for them in.
void MakeSources(const Layout& from, const Order& source, PositionWalker (&sources)[kMask + 1]) {
  for (const Plane plane : from.planes()) {
    const std::size_t first = source.PositionOf({plane, 0});
    const std::size_t stride =  // from one block of the plane to the next
        source.rows() > 1 ? source.PositionOf({plane, source.block()}) - first : 0;
    sources[plane] = PositionWalker(first, stride, source.rows(), source.block(),
                                    source.size() / source.tiles());
  }
}

// ---------------------------------------------------------------------------
// Values declared otherwise

// The array that holds value i.
const conversions::Array& ArrayOf(const conversions::ValueIndex& values, std::size_t i) {
  const std::vector<conversions::Array>& arrays = values.arrays();
  const auto after = std::upper_bound(
      arrays.begin(), arrays.end(), i,
      [](std::size_t index, const conversions::Array& array) { return index < array.first; });
  return *std::prev(after);
}

// What declares value i, as written, white space made one space: its
// directive in assembler, its array's element type in C.
std::string DeclarationOf(std::string_view text, const conversions::ValueIndex& values,
                          std::size_t i) {
  conversions::Value at = values.directive(i);
  if (at.end == at.begin) {
    const conversions::Array& array = ArrayOf(values, i);
    at = {array.type_begin, array.type_end};
  }
  std::string words;
  for (const char c : text.substr(at.begin, at.end - at.begin)) {
    if (!IsSpace(c)) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  return words;
}

// `array "b" (line 2, const unsigned short)`, or for an array without a
// name `the array on line 2 (short)`; `declaration` what declares the value.
std::string ArrayNamed(std::string_view text, const conversions::Array& array,
                       const std::string& declaration) {
  const std::size_t line = conversions::Locate(text, array.begin, array.begin).begin.line;
  const std::string shown =
      declaration.empty() ? "no element type" : conversions::Excerpt(declaration);
  if (array.name_end == array.name_begin) {
    return "the array on line " + std::to_string(line) + " (" + shown + ")";
  }
  return "array " + Quoted(text.substr(array.name_begin, array.name_end - array.name_begin)) +
         " (line " + std::to_string(line) + ", " + shown + ")";
}

// Refuses a conversion that moves the value at position `from` of the text
// into the place of the value at position `into`, declared otherwise.
[[noreturn]] void RefuseMove(std::string_view text, const conversions::ValueIndex& values,
                             std::size_t from, std::size_t into) {
  const conversions::Value moved = values[from];
  const bool assembler = values.syntax() == conversions::Syntax::kAssembler;
  const conversions::Array& source = ArrayOf(values, from);
  const conversions::Array& target = ArrayOf(values, into);
  const std::string value = "Value " + std::to_string(from + 1) + " (" +
                            conversions::Excerpt(text.substr(moved.begin, moved.end - moved.begin)) +
                            ")";
  const Place place{conversions::Input::kText, moved.begin, moved.end};
  if (source == target) {
    // Two lines of one array of assembler, after two directives.
    const std::size_t line = conversions::Locate(text, source.begin, source.begin).begin.line;
    const std::string array =
        source.name_end == source.name_begin
            ? "of the array on line " + std::to_string(line)
            : "of array " +
                  Quoted(text.substr(source.name_begin, source.name_end - source.name_begin)) +
                  " (line " + std::to_string(line) + ")";
    throw DeclarationError(value + " " + array + " would move from a line of " +
                               Quoted(DeclarationOf(text, values, from)) + " to one of " +
                               Quoted(DeclarationOf(text, values, into)),
                           "write the array with one directive, or give the lines of each "
                           "directive a label of their own",
                           place, false);
  }
  const std::string declaration = assembler ? "directive" : "element type";
  throw DeclarationError(
      value + " of " + ArrayNamed(text, source, DeclarationOf(text, values, from)) +
          " would move into " + ArrayNamed(text, target, DeclarationOf(text, values, into)) +
          ", whose " + declaration + " differs",
      "convert each array on its own, or only arrays of one " + declaration, place, true);
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

Layout::Layout() : name_("0"), groups_{{0}} {}

std::string Layout::pattern() const {
  std::string pattern;
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    if (g > 0) pattern += ';';
    for (std::size_t p = 0; p < groups_[g].size(); ++p) {
      if (p > 0) pattern += ',';
      pattern += groups_[g][p] == kMask ? 'm' : static_cast<char>('0' + groups_[g][p]);
    }
  }
  if (rows_ > 0 || block_ > 1) pattern.append("/").append(std::to_string(rows_));
  if (block_ > 1) pattern.append("/").append(std::to_string(block_));
  return pattern;
}

std::vector<Plane> Layout::planes() const {
  std::vector<Plane> planes;
  for (const auto& group : groups_) planes.insert(planes.end(), group.begin(), group.end());
  std::sort(planes.begin(), planes.end());
  return planes;
}

std::size_t Layout::plane_count() const {
  std::size_t count = 0;
  for (const auto& group : groups_) count += group.size();
  return count;
}

Layout Parse(std::string_view name_or_pattern) {
  const std::string_view text = Trim(name_or_pattern, IsSpace);
  if (text.empty()) {
    throw LayoutError(
        "No layout is given: name one, such as nes, or write one, such as "
        "0;1/8.");
  }
  Layout layout;
  std::string_view pattern = text;
  for (const Preset& preset : kPresets) {
    if (preset.name == text) pattern = preset.pattern;
  }
  if (const auto fault = ReadPattern(pattern, layout.groups_, layout.rows_, layout.block_)) {
    if (text.find_first_of("0123456789,;/") == std::string_view::npos) {
      throw LayoutError(Quoted(text) + " is no layout: no layout has that name; "
                        "the names are " + PresetNames() + ".");
    }
    throw LayoutError(Quoted(text) + " is no layout: " + *fault + ".");
  }
  layout.name_ = std::string(text);
  return layout;
}

Layout SplitLayout(const Layout& layout) {
  if (2 * layout.block_ > kMaxNumber) {
    throw LayoutError("Values split in two would need blocks of " +
                      std::to_string(2 * layout.block_) + " values in " + layout.name() +
                      ", more than " + std::to_string(kMaxNumber) + ".");
  }
  Layout split = layout;
  split.block_ = 2 * layout.block_;
  split.name_ = split.pattern();
  return split;
}

// ---------------------------------------------------------------------------
// Tiles and the order

void CheckFills(const Layout& layout, std::size_t count,
                const std::function<Place(std::size_t)>& place_of) {
  const std::uint64_t unit = FillUnit(layout);
  const std::size_t left = static_cast<std::size_t>(count % unit);
  if (left == 0) return;

  std::string sentence = Values(count);
  if (layout.rows() > 0) {
    sentence += std::string(count == 1 ? " doesn't" : " don't") +
                " fill whole tiles of " + std::to_string(unit);
  } else if (layout.plane_count() == 1) {
    sentence += std::string(count == 1 ? " doesn't" : " don't") +
                " fill whole blocks of " + std::to_string(layout.block());
  } else {
    sentence += " can't be shared equally among " +
                std::to_string(layout.plane_count()) + " planes";
    if (layout.block() > 1) sentence += " in blocks of " + std::to_string(layout.block());
  }
  const std::size_t first = count - left;  // from 0
  sentence += " (" + layout.name() + "): ";
  sentence += left == 1 ? "value " + std::to_string(first + 1) + " is left over."
                        : "values " + std::to_string(first + 1) + " to " +
                              std::to_string(count) + " are left over.";
  throw ConversionError(sentence, place_of(first));
}

Order::Order(const Layout& layout, std::size_t count)
    : count_(count), rows_(layout.rows()), block_(layout.block()) {
  if (count % FillUnit(layout) != 0) {
    throw std::invalid_argument("The values don't fill whole tiles of " +
                                layout.name() + ".");
  }
  const std::size_t plane_count = layout.plane_count();
  if (rows_ == 0) rows_ = count / (plane_count * block_);
  tile_values_ = plane_count * rows_ * block_;
  tiles_ = tile_values_ == 0 ? 0 : count / tile_values_;

  std::size_t offset = 0;
  for (const auto& planes : layout.groups()) {
    const Group group{planes_.size(), planes.size(), offset};
    for (std::size_t p = 0; p < planes.size(); ++p) {
      info_[planes[p]] = {groups_.size(), offset + p * block_};
      planes_.push_back(planes[p]);
    }
    groups_.push_back(group);
    offset += planes.size() * rows_ * block_;
  }
}

Slot Order::SlotAt(std::size_t position) const {
  const std::size_t tile = position / tile_values_;
  std::size_t within = position % tile_values_;
  std::size_t g = groups_.size() - 1;
  while (groups_[g].offset > within) --g;
  const Group& group = groups_[g];
  within -= group.offset;
  const std::size_t row = within / (group.size * block_);
  within %= group.size * block_;
  return {planes_[group.first + within / block_],
          (tile * rows_ + row) * block_ + within % block_};
}

std::size_t Order::PositionOf(Slot slot) const {
  const PlaneInfo& info = info_[slot.plane];
  const std::size_t per_tile = rows_ * block_;
  const std::size_t tile = slot.index / per_tile;
  const std::size_t within = slot.index % per_tile;
  return tile * tile_values_ + info.offset +
         within / block_ * groups_[info.group].size * block_ + within % block_;
}

Slot SlotWalker::Next() {
  const Order::Group& group = order_.groups_[group_];
  const Slot slot{order_.planes_[group.first + plane_],
                  tile_first_ + row_ * order_.block_ + value_};
  if (++value_ < order_.block_) return slot;
  value_ = 0;
  if (++plane_ < group.size) return slot;
  plane_ = 0;
  if (++row_ < order_.rows_) return slot;
  row_ = 0;
  if (++group_ < order_.groups_.size()) return slot;
  group_ = 0;
  tile_first_ += order_.rows_ * order_.block_;
  return slot;
}

// ---------------------------------------------------------------------------
// Converting and splitting

std::string Convert(std::string_view text, const Layout& from, const Layout& to,
                    const conversions::ArrayChoice& arrays) {
  if (from.planes() != to.planes()) {
    throw LayoutError(from.name() + " has " + PlaneList(from.planes()) +
                      ", but " + to.name() + " has " + PlaneList(to.planes()) +
                      "; both layouts need the same planes.");
  }
  const auto values = conversions::FindValues(text, conversions::Input::kText, arrays);
  const std::size_t count = values.size();
  const auto place_of = [&values](std::size_t i) {
    return Place{conversions::Input::kText, values[i].begin, values[i].end};
  };
  CheckFills(from, count, place_of);
  CheckFills(to, count, place_of);
  if (count == 0) return std::string(text);

  // Each plane's values are read from `from` in the order of their indices,
  // which is the order `to` writes them in.
  const Order source(from, count);
  const Order target(to, count);
  PositionWalker sources[kMask + 1];
  MakeSources(from, source, sources);
  if (!values.one_declaration()) {
    // Every move is checked before any is made: a value goes only where a
    // value declared alike was.
    PositionWalker check[kMask + 1];
    MakeSources(from, source, check);
    SlotWalker slots(target);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t moved = check[slots.Next().plane].Next();
      if (!values.declared_alike(moved, i)) RefuseMove(text, values, moved, i);
    }
  }

  // The result is as long as the text. It starts as a copy, so that text
  // between values needs copying only once a value of another width has
  // shifted it.
  std::string result(text);
  char* const out = result.data();
  std::size_t written = 0;  // result[0, written) is final
  std::size_t copied = 0;   // ... and holds text[0, copied), values moved
  // Puts `moved` where `here` was.
  const auto move = [&](conversions::Value here, conversions::Value moved) {
    const std::size_t gap = here.begin - copied;
    if (written != copied) std::memcpy(out + written, text.data() + copied, gap);
    written += gap;
    CopyShort(out + written, text.data() + moved.begin, moved.end - moved.begin);
    written += moved.end - moved.begin;
    copied = here.end;
  };
  SlotWalker walk(target);
  // Between layouts with ROWS the values move alike in every run of whole
  // tiles of both: the moves of the first run, found once, serve for all,
  // and each run's values are read before any is written.
  const std::uint64_t period = from.rows() > 0 && to.rows() > 0
                                   ? std::lcm(FillUnit(from), FillUnit(to))
                                   : 0;
  if (period > 0 && period <= kMaxPeriod) {
    const auto size = static_cast<std::size_t>(period);
    std::uint32_t from_at[kMaxPeriod];
    for (std::size_t k = 0; k < size; ++k) {
      from_at[k] = static_cast<std::uint32_t>(sources[walk.Next().plane].Next());
    }
    conversions::Value window[kMaxPeriod];
    for (std::size_t first = 0; first < count; first += size) {
      // Values of one width, most often all of a text's, go where the
      // others were, and the text between them stays in place.
      const std::size_t width = values[first].end - values[first].begin;
      bool one_width = written == copied;
      for (std::size_t k = 0; k < size; ++k) {
        window[k] = values[first + k];
        one_width &= window[k].end - window[k].begin == width;
      }
      if (one_width) {
        for (std::size_t k = 0; k < size; ++k) {
          CopyShort(out + window[k].begin, text.data() + window[from_at[k]].begin, width);
        }
        written = copied = window[size - 1].end;
      } else {
        for (std::size_t k = 0; k < size; ++k) move(window[k], window[from_at[k]]);
      }
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      move(values[i], values[sources[walk.Next().plane].Next()]);
    }
  }
  // The values took as many bytes as they left, so the text after the last
  // one is in place.
  return result;
}

std::string Split(std::string_view text, const conversions::ArrayChoice& arrays) {
  const auto values = conversions::FindValues(text, conversions::Input::kText, arrays);
  if (values.empty()) return std::string(text);

  std::size_t separator_end = values[0].end;
  if (separator_end < text.size() && text[separator_end] == ',') {
    ++separator_end;
    while (separator_end < text.size() && IsBlank(text[separator_end])) ++separator_end;
  }
  const std::string_view separator =
      separator_end > values[0].end
          ? text.substr(values[0].end, separator_end - values[0].end)
          : std::string_view(",");

  // Each value gains a separator, and its marker once more: at most a
  // suffix, a separator and a prefix of 2 bytes and the "0" an "h" value may
  // need in front of a letter.
  std::string result(text.size() + values.size() * (separator.size() + 4), '\0');
  char* out = result.data();
  char* const out_end = out + result.size();
  // The result is written from the front: a piece of a few bytes goes as 16,
  // where both sides have room, and what lies past it is written over next.
  constexpr std::size_t kMove = 16;
  const auto put = [&out, out_end](const char* from, std::size_t readable, std::size_t size) {
    if (size <= kMove && readable >= kMove && static_cast<std::size_t>(out_end - out) >= kMove) {
      std::memcpy(out, from, kMove);
    } else {
      std::memcpy(out, from, size);
    }
    out += size;
  };
  // The joint of a "0x" value: the separator and the marker.
  const std::string joint = std::string(separator) + std::string(kMarker);
  char joint_bytes[kMove] = {};
  joint.copy(joint_bytes, kMove);
  const char* const joint_from = joint.size() <= kMove ? joint_bytes : joint.data();
  std::size_t copied = 0;
  // A run of values at a time, read before any is written.
  constexpr std::size_t kRun = 64;
  conversions::Value run[kRun];
  for (std::size_t first = 0; first < values.size(); first += kRun) {
    const std::size_t count = std::min(kRun, values.size() - first);
    for (std::size_t k = 0; k < count; ++k) run[k] = values[first + k];
    for (std::size_t k = 0; k < count; ++k) {
      const conversions::Value value = run[k];
      const std::string_view written = text.substr(value.begin, value.end - value.begin);
      const bool hex_0x = written[0] == '0' && written.size() >= 2 && written[1] == 'x';
      const conversions::Written how =
          hex_0x ? conversions::Written{16, 2, 0, false} : conversions::WrittenOf(written);
      const auto refuse = [&](const std::string& why) -> void {
        throw ConversionError("Value " + std::to_string(first + k + 1) + " (" +
                                  conversions::Excerpt(written) + ") " + why,
                              Place{conversions::Input::kText, value.begin, value.end});
      };
      if (how.base == 10) {
        refuse("is decimal, and a decimal number's digits can't be cut into two numbers; "
               "write it in hex or binary.");
      }
      if (how.base == 8) {
        refuse("is octal, and its digits of 3 bits can't be cut into two numbers of half "
               "the width; write it in hex or binary.");
      }
      const std::size_t own = value.begin + how.prefix;
      const std::string_view digits(text.data() + own, value.end - how.suffix - own);
      // A value's width counts characters by the conversions' rule: its two
      // halves meet exactly where the count is even.
      const auto [low, high] = conversions::SplitHalves(digits);
      if (low.size() + high.size() != digits.size()) {
        const std::size_t characters =
            conversions::Locate(digits, digits.size(), digits.size()).begin.column - 1;
        refuse("has " + std::to_string(characters) + (characters == 1 ? " digit" : " digits") +
               ", an odd number, so it can't be split into two values of equal width.");
      }
      const std::size_t cut = own + low.size();
      put(text.data() + copied, text.size() - copied, cut - copied);
      if (hex_0x) {
        put(joint_from, joint.size() <= kMove ? kMove : joint.size(), joint.size());
      } else {
        // The first half gets the suffix, the second the marker: "$3C,$42",
        // "0011b,1100b". An "h" value starts with a decimal digit.
        const std::string_view suffix = written.substr(written.size() - how.suffix);
        std::string piece = std::string(suffix) + std::string(separator);
        const bool h = how.suffix > 0 && how.base == 16;
        if (h) {
          if (high[0] > '9') piece += '0';
        } else {
          piece += written.substr(0, how.prefix);
        }
        put(piece.data(), piece.size(), piece.size());
      }
      copied = cut;
    }
  }
  put(text.data() + copied, text.size() - copied, text.size() - copied);
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

}  // namespace layouts
