#include "cli/cli.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Convert(const Conversion& conversion, std::span<const std::string_view> inputs) {
  switch (conversion.command) {
    case Command::kJoin:
      return conversions::JoinBytePairs(SkipByteOrderMark(inputs[0]));
    case Command::kInterleave:
      return inputs.size() == 1
                 ? conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]))
                 : conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]),
                                                 SkipByteOrderMark(inputs[1]));
    case Command::kConvert:
      return layouts::Convert(SkipByteOrderMark(inputs[0]), conversion.from, conversion.to);
    case Command::kSplit:
      return layouts::Split(SkipByteOrderMark(inputs[0]));
  }
  return {};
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
    text.append(preset.name).append(name_width + 2 - preset.name.size(), ' ');
    text.append(preset.pattern).append(pattern_width + 2 - preset.pattern.size(), ' ');
    text.append(preset.systems).push_back('\n');
  }
  return text;
}

std::string_view LineBreakAfter(std::string_view result) {
  return result.ends_with('\n') ? "" : "\n";
}

std::string_view LineBreakInPlace(std::string_view original, std::string_view result) {
  const bool ended = original.ends_with('\n') || original.ends_with('\r');
  return ended && !result.ends_with('\n') && !result.ends_with('\r') ? "\n" : "";
}

std::string ShownName(const std::string& name) {
  return name == kStandardInput ? std::string("<stdin>") : conversions::Escaped(name);
}

std::string DescribeRefusal(std::span<const std::string> names,
                            std::span<const std::string_view> texts,
                            const conversions::Place& place,
                            std::string_view sentence) {
  // The mask is the second input of "interleave LAYERS MASK".
  std::size_t input = place.input == conversions::Input::kMask ? 1 : 0;
  if (input >= texts.size() || input >= names.size()) input = 0;
  const std::string_view text = texts[input];
  // The conversion saw the text without its byte-order mark, which no
  // editor counts as a column either.
  const conversions::Position position =
      conversions::Locate(SkipByteOrderMark(text), place.begin, place.begin).begin;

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
  if (level < 4) return 16;
  if (level > 246) return 231;
  return 232 + std::clamp((level - 8 + 5) / 10, 0, 23);
}

// A pixel as the terminal shows it: a palette entry, or -1 for transparent
// (and for the missing row under an odd last row).
int TerminalColour(const preview::Image& image, std::size_t x, std::size_t y) {
  if (y >= image.height) return -1;
  const preview::Rgba rgba = preview::ColourOf(image.at(x, y), image.colours);
  return rgba.alpha == 0 ? -1 : GreyColourIndex(rgba.red);
}

void DrawInColours(const preview::Image& image, std::string& text) {
  for (std::size_t y = 0; y < image.height; y += 2) {
    int foreground = -1;  // what the line has set so far; -1: the terminal's
    int background = -1;
    auto set = [&text](int& current, int wanted, std::string_view code,
                       std::string_view reset) {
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
      if (glyph != " ") set(foreground, fore, "38;5;", "39");
      text += glyph;
    }
    if (foreground >= 0 || background >= 0) text += "\x1b[0m";
    text += '\n';
  }
}

// Black in a white-and-black image.
bool IsInk(const preview::Image& image, std::size_t x, std::size_t y) {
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
      text += rgba.alpha == 0 ? "··" : kShades[(255 - rgba.red + 42) / 85];
    }
    text += '\n';
  }
}

}  // namespace

std::string DrawText(const preview::Image& image, TextStyle style) {
  std::string text;
  if (style == TextStyle::kColours) {
    DrawInColours(image, text);
  } else {
    DrawPlain(image, text);
  }
  return text;
}

}  // namespace cli
