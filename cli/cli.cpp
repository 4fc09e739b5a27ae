/*
 * Connects the command line to the conversion code: it dispatches a command to conversions or
 * layouts, resolves the array names and numbers a user gives, and formats array listings, refusals
 * and line breaks. ArraysApart reads the chosen arrays once in the whole text and once each on
 * their own bytes, and Join splices the per-array results back between the untouched bytes around
 * them. Preview images of several arrays are stacked top to bottom at StackOf's offsets, and
 * DrawText renders an image as terminal text, either in 256-colour half blocks or in plain block
 * characters.
 */
#include "cli/cli.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string_view SkipByteOrderMark(std::string_view text) {
  // Only a mark at the very start is removed, and only once; offsets the conversions report are
  // then relative to the text after it.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Convert(const Conversion& conversion, std::span<const std::string_view> inputs) {
  // Every command reads inputs[0], so the span must not be empty; interleave takes a second input,
  // the mask, only when more than one is given.
  switch (conversion.command) {
    case Command::kJoin:
      return conversions::JoinBytePairs(SkipByteOrderMark(inputs[0]));
    case Command::kInterleave:
      return inputs.size() == 1
                 ? conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]))
                 : conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]),
                                                 SkipByteOrderMark(inputs[1]));
    case Command::kConvert:
    case Command::kSplit:
      // Convert and split are given an empty array choice here.
      return ConvertArrays(conversion, SkipByteOrderMark(inputs[0]), {});
  }
  // Reached only for a command value outside the enumerators handled above.
  return {};
}

std::string ConvertArrays(const Conversion& conversion, std::string_view text,
                          const conversions::ArrayChoice& arrays) {
  // Splitting ignores conversion.from and conversion.to.
  if (conversion.command == Command::kSplit) return layouts::Split(text, arrays);
  return layouts::Convert(text, conversion.from, conversion.to, arrays);
}

std::string RefusalSentence(const conversions::ConversionError& error) {
  const auto* moved = dynamic_cast<const layouts::DeclarationError*>(&error);
  // Only a declaration error that lies between arrays gets the longer sentence, which names the
  // two options that convert arrays separately; any other error is shown by its own message.
  if (moved == nullptr || !moved->between_arrays()) return error.what();
  return moved->reason() + "; " + moved->advice() + " (--each-array, --array NAME).";
}

namespace {

// `text` as a person reads it on one line: white space runs made one
// space, and control characters escaped.
std::string OneLine(std::string_view text) {
  // Leading white space is dropped because nothing precedes it, and a trailing space is removed
  // after the loop: "  unsigned\n\tchar " becomes "unsigned char".
  std::string words;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    if (!space) {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return conversions::Escaped(words);
}

std::string_view NameOf(std::string_view text, const conversions::Array& array) {
  return text.substr(array.name_begin, array.name_end - array.name_begin);
}

// Characters, as the conversions count them: bytes that start one.
std::size_t Characters(std::string_view text) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é", two bytes, counts as
  // one, which keeps table columns aligned for names outside ASCII.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace

Choice ChooseArrays(std::string_view text, std::span<const conversions::ListedArray> listed,
                    const ArraysChosen& chosen, std::string_view shown_name) {
  Choice choice;
  // With no names given, every listed array is chosen, numbered from 0 in listing order.
  if (chosen.names.empty()) {
    for (std::size_t k = 0; k < listed.size(); ++k) choice.numbers.push_back(k);
    return choice;
  }
  for (const std::string& name : chosen.names) {
    // A name of digits only is a 1-based array number; anything else is matched against the array
    // names in the text.
    const bool number = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return c >= '0' && c <= '9';
    });
    bool found = false;
    if (number) {
      // Compared digit by digit: a number of any length is read without
      // wrapping round.
      std::size_t value = 0;
      for (const char c : name) {
        value = value * 10 + static_cast<std::size_t>(c - '0');
        // Stopping once the value passes the count keeps it far from overflow, and such a value is
        // rejected below: with 3 arrays, "40" stops at 4 and finds nothing.
        if (value > listed.size()) break;
      }
      if (value >= 1 && value <= listed.size()) {
        choice.numbers.push_back(value - 1);
        found = true;
      }
    } else {
      // Every array with that name is chosen, so a name shared by several arrays picks all of
      // them.
      for (std::size_t k = 0; k < listed.size(); ++k) {
        if (NameOf(text, listed[k].array) == name) {
          choice.numbers.push_back(k);
          found = true;
        }
      }
    }
    // The first name that finds nothing ends the search with a message; the numbers gathered so
    // far stay in the choice, so callers must check unknown.
    if (found) continue;
    // Quoted names are built by appending: g++ 12 warns wrongly of "'" + a
    // string.
    const auto quoted = [](std::string_view word) {
      std::string shown(1, '\'');
      shown.append(conversions::Escaped(word)).push_back('\'');
      return shown;
    };
    std::string message(shown_name);
    message.append(" has no array ").append(number ? conversions::Escaped(name) : quoted(name));
    std::vector<std::string> names;
    // The message lists each distinct non-empty name once, in listing order.
    for (const conversions::ListedArray& l : listed) {
      const std::string shown = quoted(NameOf(text, l.array));
      if (l.array.name_end > l.array.name_begin &&
          std::find(names.begin(), names.end(), shown) == names.end()) {
        names.push_back(shown);
      }
    }
    constexpr std::size_t kMostNames = 8;
    if (listed.empty()) {
      message += ": it has none";
    } else {
      std::string named;
      const std::size_t shown = std::min(names.size(), kMostNames);
      // With all names shown: "'a', 'b' and 'c'". With ten names: the first eight joined by
      // commas, then " and 2 more".
      for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) named += i + 1 == shown && names.size() <= kMostNames ? " and " : ", ";
        named += names[i];
      }
      if (names.size() > kMostNames) {
        named += " and " + std::to_string(names.size() - kMostNames) + " more";
      }
      const std::string numbered =
          listed.size() == 1 ? "numbered 1" : "numbered 1 to " + std::to_string(listed.size());
      message += names.empty() ? "; its arrays have no names, and are " + numbered
                               : "; its arrays are named " + named + ", and " + numbered;
      message += " as 'spriteconv-cli arrays' lists them";
    }
    choice.unknown = message;
    return choice;
  }
  // Sorted and without duplicates, so "2 1 2" chooses numbers 0 and 1, each once, in listing
  // order.
  std::sort(choice.numbers.begin(), choice.numbers.end());
  choice.numbers.erase(std::unique(choice.numbers.begin(), choice.numbers.end()),
                       choice.numbers.end());
  return choice;
}

std::string ArrayLabel(std::string_view text, std::span<const conversions::ListedArray> listed,
                       std::size_t number) {
  const std::string_view name = NameOf(text, listed[number].array);
  // An unnamed array is labelled by its 1-based number.
  return name.empty() ? "array " + std::to_string(number + 1) : conversions::Escaped(name);
}

std::string ArraysText(std::string_view text, std::span<const conversions::ListedArray> listed) {
  // Where each array starts and each fault stands, placed in one pass.
  std::vector<std::pair<std::size_t, std::size_t>> offsets;  // offset, 2k or 2k + 1
  // The second of each pair tags the offset: 2k for the start of array k, 2k + 1 for its fault, so
  // that after sorting by offset each found position can be put back in `at` by its tag.
  for (std::size_t k = 0; k < listed.size(); ++k) {
    offsets.emplace_back(listed[k].array.begin, 2 * k);
    if (!listed[k].fault.empty()) offsets.emplace_back(listed[k].fault_place.begin, 2 * k + 1);
  }
  std::sort(offsets.begin(), offsets.end());
  std::vector<std::size_t> sorted;
  for (const auto& offset : offsets) sorted.push_back(offset.first);
  // One position per sorted offset, in the same order.
  const std::vector<conversions::Position> found = conversions::Positions(text, sorted);
  std::vector<conversions::Position> at(2 * listed.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) at[offsets[i].second] = found[i];

  std::vector<std::vector<std::string>> rows;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const conversions::Array& array = listed[k].array;
    const std::string name = conversions::Escaped(NameOf(text, array));
    const std::string type = OneLine(text.substr(array.type_begin, array.type_end - array.type_begin));
    const std::size_t line = at[2 * k].line;
    // Cells are number, name, line, type and value count; an empty name or type shows as "-".
    rows.push_back({std::to_string(k + 1), name.empty() ? "-" : name, "line " + std::to_string(line),
                    type.empty() ? "-" : type,
                    std::to_string(array.count) + (array.count == 1 ? " value" : " values")});
    if (!listed[k].fault.empty()) {
      const conversions::Position& fault = at[2 * k + 1];
      rows.back().push_back("refused at " + std::to_string(fault.line) + ":" +
                            std::to_string(fault.column) + ": " + listed[k].fault);
    }
  }
  // Five columns in line; a refusal follows the last.
  std::size_t widths[5] = {};
  for (const auto& row : rows) {
    // Widths count characters, not bytes, over the first five cells only; a refusal, the sixth
    // cell, never sets a width.
    for (std::size_t c = 0; c < 5; ++c) widths[c] = std::max(widths[c], Characters(row[c]));
  }
  std::string shown;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      line += row[c];
      // The last cell of a row is not padded, so lines carry no trailing spaces; in a row with a
      // refusal the count cell is padded, so every refusal starts in the same column.
      if (c + 1 < row.size()) line.append(widths[c] - Characters(row[c]), ' ');
    }
    shown += line + '\n';
  }
  return shown;
}

namespace {

// Whether `alone`, a reading of `own` (bytes [begin, ...) of `text`), reads
// exactly as values [first, first + count) of `whole`, a reading of
// `text`: the same values, widths and directives.
bool ReadsAlike(std::string_view text, const conversions::ValueIndex& whole, std::size_t first,
                std::size_t count, const conversions::ValueIndex& alone, std::size_t begin) {
  // A reading with another value count or syntax never matches.
  if (alone.size() != count || alone.syntax() != whole.syntax()) return false;
  const auto folded = [](std::string_view text, conversions::Value at) {
    std::string word(text.substr(at.begin, at.end - at.begin));
    // Directives are compared with ASCII letters folded to lower case, so ones differing only in
    // case still match.
    for (char& c : word) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return word;
  };
  const std::string_view own = text.substr(begin);
  for (std::size_t j = 0; j < count; ++j) {
    const conversions::Value in_whole = whole[first + j];
    const conversions::Value in_own = alone[j];
    // Offsets in the array's own reading start at 0, so adding `begin` must land exactly on the
    // whole reading's offsets.
    if (in_own.begin + begin != in_whole.begin || in_own.end + begin != in_whole.end ||
        alone.bits(j) != whole.bits(first + j) ||
        alone.declared_bits(j) != whole.declared_bits(first + j) ||
        folded(own, alone.directive(j)) != folded(text, whole.directive(first + j))) {
      return false;
    }
  }
  return true;
}

}  // namespace

ArraysApart::ArraysApart(std::string_view text, std::span<const conversions::ListedArray> listed,
                         std::vector<std::size_t> numbers)
    : text_(text), listed_(listed), numbers_(std::move(numbers)), alone_(numbers_.size()) {
  conversions::ValueIndex whole;
  try {
    // The whole text is read with only the chosen arrays, so whole.arrays()[i] belongs to
    // numbers_[i].
    whole = conversions::FindValues(text, conversions::Input::kText,
                                    conversions::ArrayChoice::Only(numbers_));
  } catch (const conversions::ConversionError&) {
    return;  // each array from the whole text, which refuses it
  }
  // A reading that found another number of arrays cannot be paired with numbers_, so every entry
  // keeps its initial value.
  if (whole.arrays().size() != numbers_.size()) return;
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const conversions::Array& array = listed[numbers_[i]].array;
    const conversions::Array& read = whole.arrays()[i];
    try {
      const conversions::ValueIndex own =
          conversions::FindValues(text.substr(array.begin, array.end - array.begin));
      alone_[i] = ReadsAlike(text, whole, read.first, read.count, own, array.begin);
    } catch (const conversions::ConversionError&) {
    }
  }
}

std::string ArraysApart::Join(
    const std::function<Run<std::string>(std::size_t)>& converted) const {
  std::string result;
  std::size_t copied = 0;  // text_[0, copied) is in the result
  // Arrays are spliced in the order of numbers_, which must run forward through the text without
  // overlap, or copied would pass array.begin.
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const conversions::Array& array = listed_[numbers_[i]].array;
    const Run<std::string> run = converted(i);
    result.append(text_.substr(copied, array.begin - copied));
    // A whole result converts the whole text, in which only this array's bytes changed; the text
    // before and after it keeps its length.
    if (run.whole) {
      // The array's bytes, which its conversion may have made more or fewer.
      const std::size_t end = array.end + run.result.size() - text_.size();
      result.append(std::string_view(run.result).substr(array.begin, end - array.begin));
    } else {
      // Otherwise the result is the array's own bytes converted, appended as they are.
      result.append(run.result);
    }
    copied = array.end;
  }
  // Whatever follows the last chosen array is copied unchanged.
  result.append(text_.substr(copied));
  return result;
}

std::string EachArray(const ArraysApart& apart,
                      const std::function<std::string(std::size_t k, std::string_view text,
                                                      const conversions::ArrayChoice& arrays)>&
                          convert) {
  // Join passes the position i among the chosen arrays; convert receives the array's number in the
  // listing instead.
  return apart.Join([&](std::size_t i) {
    return apart.Alone(i, [&](std::string_view text, const conversions::ArrayChoice& arrays) {
      return convert(apart.number(i), text, arrays);
    });
  });
}

std::string InArray(std::string_view text, std::span<const conversions::ListedArray> listed,
                    std::size_t number) {
  const std::string_view name = NameOf(text, listed[number].array);
  // Names here go through Excerpt, where the other labels use Escaped.
  return name.empty() ? "In array " + std::to_string(number + 1) + ": "
                      : "In array \"" + conversions::Excerpt(name) + "\": ";
}

Stack StackOf(std::span<const std::pair<std::size_t, std::size_t>> sizes) {
  Stack stack;
  for (const auto& [width, height] : sizes) {
    // The gap goes between images, not before the first: sizes 16×8 and 8×4 give tops 0 and 8 +
    // kArrayGap, width 16, height 12 + kArrayGap.
    if (!stack.tops.empty()) stack.height += kArrayGap;
    stack.tops.push_back(stack.height);
    stack.width = std::max(stack.width, width);
    stack.height += height;
  }
  return stack;
}

preview::Image Stacked(std::span<const preview::Image> images) {
  std::vector<std::pair<std::size_t, std::size_t>> sizes;
  for (const preview::Image& image : images) sizes.emplace_back(image.width, image.height);
  const Stack stack = StackOf(sizes);
  preview::Image all;
  all.width = stack.width;
  all.height = stack.height;
  // Colours, bits and tiles per row come from the first image, so the images are expected to share
  // them; with no images the result is empty, with two colours.
  all.colours = images.empty() ? 2 : images.front().colours;
  all.bits = images.empty() ? 0 : images.front().bits;
  all.tiles_per_row = images.empty() ? 0 : images.front().tiles_per_row;
  // Pixels no image covers stay transparent, including those right of any image narrower than the
  // widest.
  all.pixels.assign(all.width * all.height, preview::kTransparent);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const preview::Image& image = images[i];
    for (std::size_t y = 0; y < image.height; ++y) {
      std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y * image.width),
                  image.width,
                  all.pixels.begin() + static_cast<std::ptrdiff_t>((stack.tops[i] + y) * all.width));
    }
  }
  return all;
}

std::string LayoutsText() {
  std::size_t name_width = 0;
  std::size_t pattern_width = 0;
  for (const layouts::Preset& preset : layouts::kPresets) {
    name_width = std::max(name_width, preset.name.size());
    pattern_width = std::max(pattern_width, preset.pattern.size());
  }
  std::string text;
  for (const layouts::Preset& preset : layouts::kPresets) {
    // Name and pattern columns are padded to the widest entry plus two spaces.
    text.append(preset.name).append(name_width + 2 - preset.name.size(), ' ');
    text.append(preset.pattern).append(pattern_width + 2 - preset.pattern.size(), ' ');
    text.append(preset.systems).push_back('\n');
  }
  return text;
}

std::string_view LineBreakAfter(std::string_view result) {
  // Adds a line break only when the result lacks a final one.
  return result.ends_with('\n') ? "" : "\n";
}

std::string_view LineBreakInPlace(std::string_view original, std::string_view result) {
  const bool ended = original.ends_with('\n') || original.ends_with('\r');
  // The result gets a final line break only if the original ended in one and the result does not;
  // a result from an original without one is left as it is.
  return ended && !result.ends_with('\n') && !result.ends_with('\r') ? "\n" : "";
}

std::string ShownName(const std::string& name) {
  // kStandardInput marks standard input, which is shown as "<stdin>".
  return name == kStandardInput ? std::string("<stdin>") : conversions::Escaped(name);
}

std::string DescribeRefusal(std::span<const std::string> names,
                            std::span<const std::string_view> texts,
                            const conversions::Place& place,
                            std::string_view sentence) {
  // The mask is the second input of "interleave LAYERS MASK".
  std::size_t input = place.input == conversions::Input::kMask ? 1 : 0;
  // Without a second input or name, the refusal is placed in the first.
  if (input >= texts.size() || input >= names.size()) input = 0;
  const std::string_view text = texts[input];
  // The conversion saw the text without its byte-order mark, which no
  // editor counts as a column either.
  const conversions::Position position =
      conversions::Locate(SkipByteOrderMark(text), place.begin, place.begin).begin;

  // The line reads NAME:LINE:COLUMN: sentence, with line and column as conversions::Locate counts
  // them.
  std::string line = ShownName(names[input]);
  line += ':';
  line += std::to_string(position.line);
  line += ':';
  line += std::to_string(position.column);
  line += ": ";
  line += sentence;
  return line;
}

namespace {

// The xterm 256-colour palette entry nearest to the grey `level`: black and
// white from the colour cube, the greys between from the grey ramp
// (232 + i: 8 + 10 i).
int GreyColourIndex(int level) {
  // Example: level 128 gives (128 - 3) / 10 = 12, entry 244, the grey 8 + 120 = 128; levels below
  // 4 give 16 and above 246 give 231.
  if (level < 4) return 16;
  if (level > 246) return 231;
  return 232 + std::clamp((level - 8 + 5) / 10, 0, 23);
}

// A pixel as the terminal shows it: a palette entry, or -1 for transparent
// (and for the missing row under an odd last row).
int TerminalColour(const preview::Image& image, std::size_t x, std::size_t y) {
  if (y >= image.height) return -1;
  const preview::Rgba rgba = preview::ColourOf(image.at(x, y), image.colours);
  // Only the red channel is read, so the image is taken to be grey.
  return rgba.alpha == 0 ? -1 : GreyColourIndex(rgba.red);
}

void DrawInColours(const preview::Image& image, std::string& text) {
  // Each text line shows two image rows: the upper half block takes the top pixel as foreground
  // and the bottom pixel as background.
  for (std::size_t y = 0; y < image.height; y += 2) {
    int foreground = -1;  // what the line has set so far; -1: the terminal's
    int background = -1;
    auto set = [&text](int& current, int wanted, std::string_view code,
                       std::string_view reset) {
      // Escape codes are written only when a colour changes, and -1 writes the reset code that
      // restores the terminal's own colour.
      if (current == wanted) return;
      text += "\x1b[";
      if (wanted < 0) {
        text += reset;
      } else {
        text += code;
        text += std::to_string(wanted);
      }
      text += 'm';
      current = wanted;
    };
    for (std::size_t x = 0; x < image.width; ++x) {
      const int top = TerminalColour(image, x, y);
      const int bottom = TerminalColour(image, x, y + 1);
      std::string_view glyph = "▀";
      int fore = top;
      int back = bottom;
      // Two transparent pixels: a space on the default background.
      if (top < 0 && bottom < 0) {
        glyph = " ";
      } else if (top < 0) {
        glyph = "▄";
        fore = bottom;
        back = -1;
      } else if (top == bottom) {
        glyph = "█";  // whatever the background
        back = background;
      }
      set(background, back, "48;5;", "49");
      // A space shows no foreground, so its colour is left as it is.
      if (glyph != " ") set(foreground, fore, "38;5;", "39");
      text += glyph;
    }
    // Each line starts assuming default colours, so a line that set any ends with a full reset.
    if (foreground >= 0 || background >= 0) text += "\x1b[0m";
    text += '\n';
  }
}

// Black in a white-and-black image.
bool IsInk(const preview::Image& image, std::size_t x, std::size_t y) {
  // Rows past the image count as paper, so an odd last row is drawn in upper halves only.
  return y < image.height && preview::ColourOf(image.at(x, y), image.colours).red < 128;
}

void DrawPlain(const preview::Image& image, std::string& text) {
  // Half blocks have no way to show a transparent pixel: an image of one
  // plane and a mask is drawn as greys are, with its "··".
  const bool transparent = std::find(image.pixels.begin(), image.pixels.end(),
                                     preview::kTransparent) != image.pixels.end();
  if (image.colours == 2 && !transparent) {
    static constexpr std::string_view kHalves[] = {" ", "▄", "▀", "█"};
    for (std::size_t y = 0; y < image.height; y += 2) {
      for (std::size_t x = 0; x < image.width; ++x) {
        // The index is 2 for ink on top plus 1 for ink below: ink over paper gives 2, "▀".
        text += kHalves[(IsInk(image, x, y) ? 2 : 0) + (IsInk(image, x, y + 1) ? 1 : 0)];
      }
      text += '\n';
    }
    return;
  }
  // From white to black; two characters make a pixel about square.
  static constexpr std::string_view kShades[] = {"  ", "░░", "▓▓", "██"};
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const preview::Rgba rgba = preview::ColourOf(image.at(x, y), image.colours);
      // Red 255 gives 42 / 85 = 0, blank; 128 gives 169 / 85 = 1, "░░"; 0 gives 297 / 85 = 3,
      // "██". Fully transparent pixels show as "··".
      text += rgba.alpha == 0 ? "··" : kShades[(255 - rgba.red + 42) / 85];
    }
    text += '\n';
  }
}

}  // namespace

std::string DrawText(const preview::Image& image, TextStyle style) {
  std::string text;
  // Any style other than kColours is drawn in plain characters.
  if (style == TextStyle::kColours) {
    DrawInColours(image, text);
  } else {
    DrawPlain(image, text);
  }
  return text;
}

}  // namespace cli
