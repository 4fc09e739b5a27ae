#include "cli/cli.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "conversions/conversions.h"
#include "preview/preview.h"

namespace cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kShortUsage =
    "Usage: spriteconv-cli join [FILE]\n"
    "       spriteconv-cli interleave LAYERS [MASK]\n"
    "       spriteconv-cli preview [OPTIONS] [FILE]\n"
    "       spriteconv-cli --help | --version\n";

// What --help adds below the usage lines.
constexpr std::string_view kHelpBody =
    "\n"
    "Rewrites sprite data held as C array text, such as\n"
    "  layer1[] = {0xab,0xcd,0x12,0x34};\n"
    "\n"
    "Commands:\n"
    "  join        join each pair of byte values into one 16-bit value\n"
    "  interleave  take one value from layer 1 and one from layer 2 in turn;\n"
    "              LAYERS holds layer 1, then layer 2: two arrays are cut apart\n"
    "              at the first \"};\", other text at its middle. With MASK, a\n"
    "              third value from the mask follows.\n"
    "  preview     draw the values as pixels: in the terminal, two pixel rows\n"
    "              to a line, or into a PNG file with -o\n"
    "\n"
    "Options of preview:\n"
    "  --planes N        1, 2 or 3 planes; the third is a mask. The values are\n"
    "                    read one of each plane in turn (default 1)\n"
    "  --bits N          bits per value, 1 to 64 (default: 4 x the digits of\n"
    "                    the widest value)\n"
    "  --width N         values of each plane side by side in a pixel row,\n"
    "                    1 to 65536 (default 1)\n"
    "  --low-plane first|second\n"
    "                    the plane that gives bit 0 of a colour (default first)\n"
    "  --mask transparent|opaque\n"
    "                    what a set mask bit makes a pixel (default transparent)\n"
    "  --lsb-first       bit 0 is the leftmost pixel (default: the highest bit)\n"
    "  -o OUT.png        write a PNG file (- for standard output); transparent\n"
    "                    pixels get alpha 0\n"
    "  --scale N         with -o, draw each pixel N x N, 1 to 64 (default 1)\n"
    "\n"
    "A missing FILE or LAYERS, or -, reads standard input (at most one input\n"
    "may be -). The result goes to standard output, and only when the whole\n"
    "conversion succeeds. Refused input is reported on standard error as\n"
    "FILE:LINE:COLUMN: reason.\n"
    "\n"
    "Exit status: 0 on success, 1 when the input is refused or can't be read,\n"
    "2 for a usage error.\n";

struct CommandShape {
  std::string_view name;
  Command command;
  std::size_t min_operands;  // fewer are filled up with standard input
  std::size_t max_operands;
};

constexpr CommandShape kCommands[] = {
    {"join", Command::kJoin, 1, 1},
    {"interleave", Command::kInterleave, 1, 2},
};
constexpr std::string_view kPreviewCommand = "preview";

constexpr int kMaxWidth = 65536;
constexpr int kMaxScale = 64;

UsageError Usage(std::string message) { return {std::move(message)}; }

// A whole number from `min` to `max` written in decimal digits alone.
std::optional<int> ParseNumber(std::string_view text, int min, int max) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < min || number > max) return std::nullopt;
  return number;
}

// Sets the option `name` of `preview` from `value`; a usage error where the
// value is wrong. `scale_given` records --scale, which needs -o.
std::optional<UsageError> SetPreviewOption(std::string_view name, std::string_view value,
                                           Preview& preview, bool& scale_given) {
  std::string quoted(1, '\'');
  quoted.append(value).push_back('\'');
  if (name == "--planes") {
    const std::optional<int> planes = ParseNumber(value, 1, 3);
    if (!planes) return Usage("--planes must be 1, 2 or 3, not " + quoted);
    preview.layout.planes = *planes;
  } else if (name == "--bits") {
    const std::optional<int> bits = ParseNumber(value, 1, 64);
    if (!bits) return Usage("--bits must be a number from 1 to 64, not " + quoted);
    preview.layout.bits = *bits;
  } else if (name == "--width") {
    const std::optional<int> width = ParseNumber(value, 1, kMaxWidth);
    if (!width) {
      return Usage("--width must be a number from 1 to " + std::to_string(kMaxWidth) +
                   ", not " + quoted);
    }
    preview.layout.width = *width;
  } else if (name == "--scale") {
    const std::optional<int> scale = ParseNumber(value, 1, kMaxScale);
    if (!scale) {
      return Usage("--scale must be a number from 1 to " + std::to_string(kMaxScale) +
                   ", not " + quoted);
    }
    preview.scale = *scale;
    scale_given = true;
  } else if (name == "--low-plane") {
    if (value == "first") {
      preview.layout.low_plane = preview::LowPlane::kFirst;
    } else if (value == "second") {
      preview.layout.low_plane = preview::LowPlane::kSecond;
    } else {
      return Usage("--low-plane must be 'first' or 'second', not " + quoted);
    }
  } else if (name == "--mask") {
    if (value == "transparent") {
      preview.layout.mask = preview::MaskBit::kTransparent;
    } else if (value == "opaque") {
      preview.layout.mask = preview::MaskBit::kOpaque;
    } else {
      return Usage("--mask must be 'transparent' or 'opaque', not " + quoted);
    }
  } else if (name == "-o") {
    if (value.empty()) return Usage("-o needs a file name");
    preview.png = value;
  }
  return std::nullopt;
}

}  // namespace

Invocation ParseArguments(std::span<const std::string_view> args) {
  std::vector<std::string_view> words;
  Preview preview;
  std::string_view first_preview_option;  // for a usage error outside preview
  bool scale_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_end || arg.size() <= 1 || arg.front() != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") return ShowHelp{};
    if (arg == "--version") return ShowVersion{};

    // "--name=value" or "--name value"; "-o value".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const std::size_t equals = arg.find('='); arg.starts_with("--") &&
                                                  equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    if (name == "--lsb-first") {
      if (value) return Usage("--lsb-first takes no value");
      preview.layout.bit_order = preview::BitOrder::kLsbFirst;
    } else if (name == "--planes" || name == "--bits" || name == "--width" ||
               name == "--low-plane" || name == "--mask" || name == "--scale" ||
               name == "-o") {
      if (!value) {
        if (i + 1 == args.size()) return Usage(std::string(name) + " needs a value");
        value = args[++i];
      }
      if (auto error = SetPreviewOption(name, *value, preview, scale_given)) return *error;
    } else {
      return Usage("unknown option '" + std::string(arg) + "'");
    }
    if (first_preview_option.empty()) first_preview_option = name;
  }

  if (words.empty()) return Usage("no command given");
  const std::string_view command = words.front();

  if (command == kPreviewCommand) {
    if (words.size() > 2) return Usage("too many operands for 'preview'");
    if (scale_given && preview.png.empty()) return Usage("--scale goes with -o");
    preview.input = words.size() == 2 ? words[1] : kStandardInput;
    return preview;
  }

  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (command == candidate.name) shape = &candidate;
  }
  if (shape == nullptr) {
    return Usage("unknown command '" + std::string(command) + "'");
  }
  if (!first_preview_option.empty()) {
    return Usage("'" + std::string(first_preview_option) + "' is an option of 'preview'");
  }

  Conversion conversion{shape->command, {}};
  for (std::size_t i = 1; i < words.size(); ++i) {
    conversion.inputs.emplace_back(words[i]);
  }
  if (conversion.inputs.size() > shape->max_operands) {
    return Usage("too many operands for '" + std::string(shape->name) + "'");
  }
  while (conversion.inputs.size() < shape->min_operands) {
    conversion.inputs.emplace_back(kStandardInput);
  }
  std::size_t from_standard_input = 0;
  for (const std::string& input : conversion.inputs) {
    if (input == kStandardInput) ++from_standard_input;
  }
  if (from_standard_input > 1) {
    return Usage("only one input can be read from standard input");
  }
  return conversion;
}

std::string_view ShortUsage() { return kShortUsage; }

std::string HelpText() {
  std::string text(kShortUsage);
  text.append(kHelpBody);
  return text;
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Convert(Command command, std::span<const std::string_view> inputs) {
  switch (command) {
    case Command::kJoin:
      return conversions::JoinBytePairs(SkipByteOrderMark(inputs[0]));
    case Command::kInterleave:
      return inputs.size() == 1
                 ? conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]))
                 : conversions::InterleavePlanes(SkipByteOrderMark(inputs[0]),
                                                 SkipByteOrderMark(inputs[1]));
  }
  return {};
}

std::string_view LineBreakAfter(std::string_view result) {
  return result.ends_with('\n') ? "" : "\n";
}

TextPosition PositionOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  TextPosition position;
  std::size_t first = 0;
  if (text.starts_with(kByteOrderMark) && offset >= kByteOrderMark.size()) {
    first = kByteOrderMark.size();
  }
  for (std::size_t at = first; at < offset; ++at) {
    const char c = text[at];
    if (c == '\r' || (c == '\n' && (at == first || text[at - 1] != '\r'))) {
      ++position.line;
      position.column = 1;
    } else if (c != '\n' &&
               (at == first || (static_cast<unsigned char>(c) & 0xC0) != 0x80)) {
      ++position.column;
    }
  }
  return position;
}

std::string DescribeRefusal(std::span<const std::string> names,
                            std::span<const std::string_view> texts,
                            const conversions::Place& place,
                            std::string_view sentence) {
  // The mask is the second input of "interleave LAYERS MASK".
  std::size_t input = place.input == conversions::Input::kMask ? 1 : 0;
  if (input >= texts.size() || input >= names.size()) input = 0;
  const std::string_view text = texts[input];
  // The conversion saw the text without its byte-order mark.
  const std::size_t skipped = text.size() - SkipByteOrderMark(text).size();
  const TextPosition position = PositionOf(text, skipped + place.begin);

  const std::string& name = names[input];
  std::string line = name == kStandardInput ? std::string("<stdin>") : name;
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
  if (image.colours == 2) {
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
