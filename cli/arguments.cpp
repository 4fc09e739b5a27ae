// Reading the command line: every command and every option is defined once
// below, and both the parser and the usage and help texts are made from
// those definitions. A new option or command is one entry in kOptions or
// kCommands.

#include <algorithm>
#include <array>
#include <stdexcept>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "cli/texts.h"
#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace cli {
namespace {

// Everything the options set, whichever command takes them.
struct Settings {
  layouts::Layout layout;  // "0" unless chosen
  preview::Options options;
  std::optional<layouts::Layout> from;
  std::optional<layouts::Layout> to;
  std::string png;
  int scale = 1;
  std::string name = "sprite";  // of a new array
  std::optional<std::string> in_place;  // -i: the suffix, "" for none
  ArraysChosen arrays;  // --array, --each-array
};

// Reads a layout's name or pattern into `layout`; returns the layouts'
// sentence where the text is no layout.
std::optional<std::string> ReadLayout(std::string_view text, layouts::Layout& layout) {
  try {
    layout = layouts::Parse(text);
  } catch (const layouts::LayoutError& error) {
    return error.what();
  }
  return std::nullopt;
}

std::optional<std::string> ReadLayout(std::string_view text,
                                      std::optional<layouts::Layout>& layout) {
  layout.emplace();
  return ReadLayout(text, *layout);
}

// How an option reads its value, and where it puts it.
struct Switch {  // takes no value
  void (*set)(Settings&);
};
struct Number {  // a whole number from min to max
  int min;
  int max;
  void (*set)(Settings&, int);
};
struct Word {  // one of a few words; `set` gets its index
  std::array<std::string_view, 4> words;  // the unused ones empty
  void (*set)(Settings&, std::size_t);
};
struct Text {  // any text but an empty one
  std::string_view what;  // what the value is, after "needs"
  // Returns a usage error's message where the value is refused.
  std::optional<std::string> (*set)(Settings&, std::string_view);
  // Values that are offered for it (completion); none: any.
  std::vector<std::string_view> (*choices)() = nullptr;
  bool file = false;  // it names a file
};

// The names of the layouts that have one, as a layout option offers them.
std::vector<std::string_view> LayoutNames() {
  std::vector<std::string_view> names;
  for (const layouts::Preset& preset : layouts::kPresets) names.push_back(preset.name);
  return names;
}
struct Action {  // ends the reading at once: --help, --version
  Invocation (*invocation)();
};
// A value that may follow the option joined to it ("-i.bak",
// "--in-place=.bak"), or be left out ("-i"); the next argument is never
// taken for it.
struct Attached {
  // Gets "" where there is none; returns a usage error's message where the
  // value is refused.
  std::optional<std::string> (*set)(Settings&, std::string_view);
};
using Value = std::variant<Switch, Number, Word, Text, Action, Attached>;

struct Option {
  std::string_view name = {};   // "--planes", or a short one alone: "-o"
  std::string_view alias = {};  // a short name beside the long one: "-h"
  std::string_view value_name = {};  // "N"; a Word's are its words
  // The commands that take it; none: an option of the program itself,
  // which acts at once wherever it stands (an Action).
  std::array<std::string_view, 6> commands = {};
  // In --help, lines broken with "\n"; "{range}" stands for a Number's
  // range, as its usage error gives it.
  std::string_view help = {};
  Value value = {};
  std::string_view goes_with = {};  // another option, without which it is refused
  std::string_view excludes = {};   // another option, with which it is refused
  // Taken by every command that rewrites files in place (see Rewrites)
  // rather than by those in `commands`.
  bool in_place = false;
};

constexpr int kMaxScale = 64;

static_assert(kArrayGap == 8, "the help of --each-array says 8 rows");

// The commands that read a text's arrays, which take --array and
// --each-array: each makes its result from a text and the arrays chosen in
// it (see ForArrays in main.cpp).
constexpr std::array<std::string_view, 6> kArrayCommands = {"convert", "split", "preview",
                                                            "repaint"};

const Option kOptions[] = {
    {.name = "--from",
     .value_name = "A",
     .commands = {"convert"},
     .help = "the layout the values are in",
     .value = Text{"a layout",
                   [](Settings& s, std::string_view text) { return ReadLayout(text, s.from); },
                   LayoutNames}},
    {.name = "--to",
     .value_name = "B",
     .commands = {"convert"},
     .help = "the layout to write them in, of the same planes",
     .value = Text{"a layout",
                   [](Settings& s, std::string_view text) { return ReadLayout(text, s.to); },
                   LayoutNames}},
    {.name = "--layout",
     .value_name = "PATTERN",
     .commands = {"preview", "encode", "repaint"},
     .help = "the layout the values are in (default 0: one plane)",
     .value = Text{"a layout",
                   [](Settings& s, std::string_view text) { return ReadLayout(text, s.layout); },
                   LayoutNames},
     .excludes = "--planes"},
    {.name = "--planes",
     .value_name = "N",
     .commands = {"preview", "encode", "repaint"},
     .help = "the layout as a number of planes, {range}: 1 is 0,\n"
             "2 is 0,1 and 3 (two planes and a mask) is 0,1,m",
     .value = Number{1, preview::kMaxPlanes,
                     [](Settings& s, int n) { s.layout = preview::PlanesLayout(n); }}},
    {.name = "--bits",
     .value_name = "N",
     .commands = {"preview", "encode", "repaint"},
     .help = "bits per value, {range} (default: the widest value's:\n"
             "its directive's or element type's, or 4 x its digits;\n"
             "for encode, 8)",
     .value = Number{1, preview::kMaxBits, [](Settings& s, int n) { s.options.bits = n; }}},
    {.name = "--width",
     .value_name = "N",
     .commands = {"preview", "encode", "repaint"},
     .help = "tiles side by side in a row, {range}; without ROWS,\n"
             "a tile is a block of each plane (default: 1 without\n"
             "ROWS, else the most tiles up to 16 that fill each row)",
     .value = Number{1, preview::kMaxGroupsPerRow,
                     [](Settings& s, int n) { s.options.width = n; }}},
    {.name = "--low-plane",
     .commands = {"preview", "encode", "repaint"},
     .help = "the plane that gives bit 0 of a colour: the lowest\n"
             "(first) or the highest (second) (default first)",
     .value = Word{{"first", "second"},
                   [](Settings& s, std::size_t i) {
                     s.options.low_plane =
                         i == 0 ? preview::LowPlane::kFirst : preview::LowPlane::kSecond;
                   }}},
    {.name = "--mask",
     .commands = {"preview", "encode", "repaint"},
     .help = "what a set mask bit makes a pixel (default transparent)",
     .value = Word{{"transparent", "opaque"},
                   [](Settings& s, std::size_t i) {
                     s.options.mask =
                         i == 0 ? preview::MaskBit::kTransparent : preview::MaskBit::kOpaque;
                   }}},
    {.name = "--lsb-first",
     .commands = {"preview", "encode", "repaint"},
     .help = "bit 0 is the leftmost pixel (default: the highest bit)",
     .value = Switch{[](Settings& s) { s.options.bit_order = preview::BitOrder::kLsbFirst; }}},
    {.name = "-o",
     .value_name = "OUT.png",
     .commands = {"preview"},
     .help = "write a PNG file (- for standard output); transparent\n"
             "pixels get alpha 0",
     .value = Text{"a file name",
                   [](Settings& s, std::string_view path) -> std::optional<std::string> {
                     s.png = path;
                     return std::nullopt;
                   },
                   nullptr, true}},
    {.name = "--scale",
     .value_name = "N",
     .commands = {"preview"},
     .help = "with -o, draw each pixel N x N, {range} (default 1)",
     .value = Number{1, kMaxScale, [](Settings& s, int n) { s.scale = n; }},
     .goes_with = "-o"},
    {.name = "--name",
     .value_name = "NAME",
     .commands = {"encode"},
     .help = "the new array's name, a C identifier and no keyword of\n"
             "C or C++ (default sprite)",
     .value = Text{"a name",
                   [](Settings& s, std::string_view name) -> std::optional<std::string> {
                     try {
                       preview::CheckArrayName(name);
                     } catch (const std::invalid_argument& error) {
                       return error.what();
                     }
                     s.name = name;
                     return std::nullopt;
                   }}},
    {.name = "--array",
     .value_name = "NAME",
     .commands = kArrayCommands,
     .help = "take only the array of that name, or of that number\n"
             "from 1 (as 'arrays' lists them); given more than once,\n"
             "the arrays make one sprite, in the text's order; every\n"
             "other byte of the text stays as it was",
     .value = Text{"an array's name or number",
                   [](Settings& s, std::string_view name) -> std::optional<std::string> {
                     s.arrays.names.emplace_back(name);
                     return std::nullopt;
                   }}},
    {.name = "--each-array",
     .commands = kArrayCommands,
     .help = "make each array (or each one --array names) a sprite\n"
             "of its own, converted or refused on its own; a preview\n"
             "draws each below the one before, under its name, or in\n"
             "a PNG 8 transparent rows apart, which repaint takes back",
     .value = Switch{[](Settings& s) { s.arrays.each = true; }}},
    {.name = "--in-place",
     .alias = "-i",
     .value_name = "SUFFIX",
     .help = "write the result into the file it was made from, in\n"
             "its place, rather than to standard output; with SUFFIX\n"
             "(joined to it, as in sed: -i.bak), keep the original\n"
             "as FILE+SUFFIX beside it",
     .value = Attached{[](Settings& s, std::string_view suffix) -> std::optional<std::string> {
       if (suffix.find('/') != std::string_view::npos) {
         return "the SUFFIX of -i can't hold a '/': the original stays beside its file";
       }
       s.in_place = suffix;
       return std::nullopt;
     }},
     .in_place = true},
    {.name = "--help",
     .alias = "-h",
     .help = "show the usage, the commands and their options, and exit",
     .value = Action{[]() -> Invocation { return ShowHelp{}; }}},
    {.name = "--version",
     .help = "show the program's version, and exit",
     .value = Action{[]() -> Invocation { return ShowVersion{}; }}},
};

// Which files a command rewrites in place with -i: none (it takes no -i);
// each FILE it is given, one at a time (several are allowed); or its first
// operand, the others being read as they are.
enum class Rewrites { kNothing, kEachFile, kFirstOperand };

struct CommandShape {
  std::string_view name;
  std::string_view operands;  // as the usage lines show them
  std::size_t min_operands;   // fewer are filled up with standard input
  std::size_t max_operands;
  std::string_view help;  // lines broken with "\n"
  Invocation (*invocation)(const Settings&, std::vector<std::string> operands);
  // The options as the usage lines show them; empty: "[OPTIONS]" where it
  // takes any.
  std::string_view options = {};
  // Operands that must be given (the others may be left to standard input).
  std::size_t required_operands = 0;
  // With -i; the invocation then has an `in_place` (cli::InPlace).
  Rewrites rewrites = Rewrites::kNothing;
};

const CommandShape kCommands[] = {
    {"join", "[FILE]", 1, 1, "join each pair of byte values into one 16-bit value",
     [](const Settings&, std::vector<std::string> operands) -> Invocation {
       return Conversion{Command::kJoin, std::move(operands), {}, {}};
     },
     {}, 0, Rewrites::kEachFile},
    {"interleave", "LAYERS [MASK]", 1, 2,
     "take one value from layer 1 and one from layer 2 in turn;\n"
     "LAYERS holds layer 1, then layer 2: two arrays are cut apart\n"
     "at the first \"};\", other text at its middle. With MASK, a\n"
     "third value from the mask follows.",
     [](const Settings&, std::vector<std::string> operands) -> Invocation {
       return Conversion{Command::kInterleave, std::move(operands), {}, {}};
     },
     {}, 0, Rewrites::kFirstOperand},
    {"convert", "[FILE]", 1, 1,
     "move the values from the order of layout A to that of B;\n"
     "only the values move, every other byte stays",
     [](const Settings& s, std::vector<std::string> operands) -> Invocation {
       if (!s.from || !s.to) return UsageError{"convert needs --from and --to"};
       try {
         // Layouts of different planes are refused before any text is read.
         layouts::Convert("", *s.from, *s.to);
       } catch (const layouts::LayoutError& error) {
         return UsageError{error.what()};
       }
       return Conversion{Command::kConvert, std::move(operands), *s.from, *s.to, std::nullopt,
                         s.arrays};
     },
     "--from A --to B", 0, Rewrites::kEachFile},
    {"split", "[FILE]", 1, 1, "split each value into two of half its width, the inverse\nof join",
     [](const Settings& s, std::vector<std::string> operands) -> Invocation {
       return Conversion{Command::kSplit, std::move(operands), {}, {}, std::nullopt, s.arrays};
     },
     {}, 0, Rewrites::kEachFile},
    {"layouts", "", 0, 0, "list the layouts that have names, with their patterns\nand the systems they serve",
     [](const Settings&, std::vector<std::string>) -> Invocation { return ShowLayouts{}; }},
    {"arrays", "[FILE]", 1, 1,
     "list the arrays of the text, one a line: its number, its\n"
     "name, its line, its element type or directive and its\n"
     "values, and why it would be refused where it would be",
     [](const Settings&, std::vector<std::string> operands) -> Invocation {
       return ShowArrays{std::move(operands[0])};
     }},
    {"preview", "[FILE]", 1, 1,
     "draw the values as pixels: in the terminal, two pixel rows\n"
     "to a line, or into a PNG file with -o",
     [](const Settings& s, std::vector<std::string> operands) -> Invocation {
       return Preview{std::move(operands[0]), s.layout, s.options, s.png, s.scale, s.arrays};
     }},
    {"encode", "IMAGE.png", 1, 1,
     "write the picture's pixels as a new array, the inverse of\n"
     "preview with the same options",
     [](const Settings& s, std::vector<std::string> operands) -> Invocation {
       return NewArray{std::move(operands[0]), s.layout, s.options, s.name};
     },
     {}, 1},
    {"repaint", "FILE IMAGE.png", 2, 2,
     "write FILE with its values repainted from the picture, a\n"
     "preview of FILE with the same options that was edited;\n"
     "only the digits that change are written",
     [](const Settings& s, std::vector<std::string> operands) -> Invocation {
       return Repainting{std::move(operands[0]), std::move(operands[1]), s.layout, s.options,
                         std::nullopt, s.arrays};
     },
     {}, 2, Rewrites::kFirstOperand},
};

// What --help says between the usage lines and the commands.
constexpr std::string_view kHelpIntroduction =
    "Rewrites sprite data held as C array text, such as\n"
    "  layer1[] = {0xab,0xcd,0x12,0x34};\n";

// What --help says after the options, before and after what -i does.
constexpr std::string_view kHelpInputs =
    "A missing FILE or LAYERS, or -, reads standard input (at most one input\n"
    "may be -). The result goes to standard output, and only when the whole\n"
    "conversion succeeds. Refused input is reported on standard error as\n"
    "FILE:LINE:COLUMN: reason, or IMAGE.png: X, Y: reason for a pixel.\n";
constexpr std::string_view kHelpLayouts =
    "A layout (PATTERN, A, B) is a name that 'layouts' lists, or MAP[/ROWS[/BLOCK]]:\n"
    "MAP lists planes 0 to 7 and m (the mask), \",\" between planes that take\n"
    "turns a block at a time, \";\" between groups that follow each other a\n"
    "tile at a time; ROWS is the blocks of each plane in a tile (none: the\n"
    "whole sprite is one tile) and BLOCK the values in a block (default 1).\n"
    "nes is 0;1/8: a tile's 8 values of plane 0, then its 8 of plane 1.\n";
constexpr std::string_view kHelpExitStatus =
    "Exit status: 0 on success, 1 when an input is refused or a file can't be\n"
    "read or written, 2 for a usage error.\n";

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'": the `items` that are not empty,
// each in `quote`.
template <typename Items>
std::string Listed(const Items& items, std::string_view quote) {
  std::vector<std::string_view> shown;
  for (const auto& item : items) {
    if (!std::string_view(item).empty()) shown.push_back(item);
  }
  std::string list;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i > 0) list += i + 1 == shown.size() ? " or " : ", ";
    list.append(quote).append(shown[i]).append(quote);
  }
  return list;
}

// "a, b and c".
template <typename Items>
std::string AndListed(const Items& items) {
  std::string names = Listed(items, "");
  if (const std::size_t last_or = names.rfind(" or "); last_or != std::string::npos) {
    names.replace(last_or, 4, " and ");
  }
  return names;
}

// "1, 2 or 3" for a short range, "1 to 64" for a longer one.
std::string RangeOf(const Number& number) {
  if (number.max - number.min > 2) {
    return std::to_string(number.min) + " to " + std::to_string(number.max);
  }
  std::vector<std::string> numbers;
  for (int n = number.min; n <= number.max; ++n) numbers.push_back(std::to_string(n));
  return Listed(numbers, "");
}

std::string ValueName(const Option& option) {
  if (const auto* word = std::get_if<Word>(&option.value)) {
    std::string names;
    for (const std::string_view w : word->words) {
      if (w.empty()) continue;
      if (!names.empty()) names += '|';
      names += w;
    }
    return names;
  }
  return std::string(option.value_name);
}

// Whether the option takes a value as the next argument or after "=".
bool TakesAValue(const Option& option) {
  return !std::holds_alternative<Switch>(option.value) &&
         !std::holds_alternative<Action>(option.value) &&
         !std::holds_alternative<Attached>(option.value);
}

bool Takes(const CommandShape& command, const Option& option) {
  if (option.in_place) return command.rewrites != Rewrites::kNothing;
  return std::find(option.commands.begin(), option.commands.end(), command.name) !=
         option.commands.end();
}

// The names of the commands that take `option`, in the order of kCommands
// where they are not listed by the option.
std::vector<std::string_view> CommandsOf(const Option& option) {
  std::vector<std::string_view> names;
  if (option.in_place) {
    for (const CommandShape& command : kCommands) {
      if (Takes(command, option)) names.push_back(command.name);
    }
  } else {
    for (const std::string_view name : option.commands) {
      if (!name.empty()) names.push_back(name);
    }
  }
  return names;
}

// An option as --help shows it: "--bits N", "--mask transparent|opaque",
// "-i[SUFFIX], --in-place[=SUFFIX]".
std::string Head(const Option& option) {
  std::string head;
  if (std::holds_alternative<Attached>(option.value)) {
    if (!option.alias.empty()) {
      head.append(option.alias).append("[").append(option.value_name).append("], ");
    }
    return head.append(option.name).append("[=").append(option.value_name).append("]");
  }
  head = option.name;
  if (TakesAValue(option)) head.append(" ").append(ValueName(option));
  return head;
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (name == option.name || (!option.alias.empty() && name == option.alias)) return &option;
  }
  return nullptr;
}

UsageError Usage(std::string message) { return {std::move(message)}; }

// A whole number from `min` to `max` written in decimal digits alone, of
// any length: it is refused as soon as it passes `max`, before it could
// wrap round.
std::optional<int> ParseNumber(std::string_view text, int min, int max) {
  if (text.empty()) return std::nullopt;
  std::int64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
    if (number > max) return std::nullopt;
  }
  if (number < min) return std::nullopt;
  return static_cast<int>(number);
}

// Sets `option` from `value` (none where it was given without one); a usage
// error's message where that is wrong.
std::optional<std::string> Set(const Option& option, std::optional<std::string_view> value,
                               Settings& settings) {
  const std::string name(option.name);
  if (const auto* flag = std::get_if<Switch>(&option.value)) {
    if (value) return name + " takes no value";
    flag->set(settings);
    return std::nullopt;
  }
  if (const auto* attached = std::get_if<Attached>(&option.value)) {
    return attached->set(settings, value.value_or(""));
  }
  // "--bits must be a number from 1 to 64, not '65'"
  auto must_be = [&](std::string_view allowed) {
    std::string message = name;
    message.append(" must be ").append(allowed).append(", not '").append(conversions::Escaped(*value)).append("'");
    return message;
  };
  if (const auto* number = std::get_if<Number>(&option.value)) {
    const std::optional<int> parsed = ParseNumber(*value, number->min, number->max);
    if (!parsed) {
      return must_be((number->max - number->min > 2 ? "a number from " : "") + RangeOf(*number));
    }
    number->set(settings, *parsed);
  } else if (const auto* word = std::get_if<Word>(&option.value)) {
    // The unused slots of the words are empty, and match nothing.
    const auto found = std::find_if(word->words.begin(), word->words.end(),
                                    [&](std::string_view w) { return !w.empty() && w == *value; });
    if (found == word->words.end()) return must_be(Listed(word->words, "'"));
    word->set(settings, static_cast<std::size_t>(found - word->words.begin()));
  } else if (const auto* text = std::get_if<Text>(&option.value)) {
    if (value->empty()) return name + " needs " + std::string(text->what);
    return text->set(settings, *value);
  }
  return std::nullopt;
}

// Where the help of an option starts in --help: an option and its value
// name longer than fits in front of it have a line of their own.
constexpr std::size_t kOptionHelpColumn = 20;

// Lines of help text, each after `indent` spaces but the first, which
// follows `head` where it fits in front of that column.
std::string Entry(std::string_view head, std::size_t indent, std::string_view help) {
  std::string text = "  ";
  text += head;
  if (text.size() + 2 <= indent) {
    text.resize(indent, ' ');
  } else {
    text += '\n';
    text.append(indent, ' ');
  }
  for (const char c : help) {
    text += c;
    if (c == '\n') text.append(indent, ' ');
  }
  text += '\n';
  return text;
}

// `text` as lines of at most `width` characters, broken at spaces.
std::string Wrapped(std::string_view text, std::size_t width) {
  std::string wrapped;
  std::size_t line = 0;  // characters on the current line
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (line > 0 && line + 1 + word.size() > width) {
      wrapped += '\n';
      line = 0;
    } else if (line > 0) {
      wrapped += ' ';
      ++line;
    }
    wrapped += word;
    line += word.size();
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return wrapped + '\n';
}

// What -i does, for --help and the manual: which commands take several
// files, and what the others rewrite.
std::string InPlaceHelp() {
  std::vector<std::string_view> each;
  std::vector<std::string> first;
  for (const CommandShape& command : kCommands) {
    if (command.rewrites == Rewrites::kEachFile) each.push_back(command.name);
    if (command.rewrites == Rewrites::kFirstOperand) {
      const std::string_view operands = command.operands;
      first.push_back(std::string(command.name) + (first.empty() ? " rewrites its " : " its ") +
                      std::string(operands.substr(0, operands.find(' '))));
    }
  }
  return "With -i, a file is replaced only once its whole result is made, by a new file "
         "in its folder renamed over it, which keeps its mode and owner; a link stays a "
         "link, and the file it leads to is replaced. " +
         AndListed(each) +
         " then take several FILEs, each converted on its own: a refused one is left as it "
         "was, and the others are still converted. " +
         AndListed(first) + ", and only " + (first.size() == 1 ? "reads its" : "read their") +
         " other operands.";
}

std::string HelpOf(const Option& option) {
  std::string help(option.help);
  if (const auto* number = std::get_if<Number>(&option.value)) {
    constexpr std::string_view kRange = "{range}";
    if (const std::size_t at = help.find(kRange); at != std::string::npos) {
      help.replace(at, kRange.size(), RangeOf(*number));
    }
  }
  return help;
}

// The invocation of `command` with -i: its files to rewrite taken from
// `operands`, and its invocation made for the first of them.
Invocation InPlaceInvocation(const CommandShape& command, const Settings& settings,
                             std::vector<std::string> operands) {
  const std::string name(command.name);
  if (operands.empty()) return Usage("'" + name + " -i' needs a FILE to rewrite");
  InPlace in_place{{}, *settings.in_place};
  if (command.rewrites == Rewrites::kEachFile) {
    in_place.files = operands;
    operands.resize(1);
  } else {
    in_place.files = {operands.front()};
  }
  if (std::count(in_place.files.begin(), in_place.files.end(), kStandardInput) > 0) {
    return Usage("standard input can't be rewritten in place; name the FILE to rewrite");
  }
  while (operands.size() < command.min_operands) operands.emplace_back(kStandardInput);
  Invocation invocation = command.invocation(settings, std::move(operands));
  bool taken = std::holds_alternative<UsageError>(invocation);
  std::visit(
      [&](auto& made) {
        if constexpr (requires { made.in_place = in_place; }) {
          made.in_place = std::move(in_place);
          taken = true;
        }
      },
      invocation);
  if (!taken) throw std::logic_error(name + " rewrites files, but its invocation has no in_place");
  return invocation;
}

// A command's usage line after the program's name.
std::string UsageOf(const CommandShape& command) {
  std::string words(command.name);
  if (!command.options.empty()) {
    words.append(" ").append(command.options);
  } else if (std::any_of(std::begin(kOptions), std::end(kOptions),
                         [&](const Option& option) { return Takes(command, option); })) {
    words += " [OPTIONS]";
  }
  if (!command.operands.empty()) words.append(" ").append(command.operands);
  return words;
}

// Help text as one paragraph: its line breaks become spaces.
std::string OneLine(std::string_view text) {
  std::string line(text);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

Invocation ParseArguments(std::span<const std::string_view> args) {
  std::vector<std::string_view> words;
  std::vector<const Option*> given;  // in the order given
  Settings settings;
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
    // "--name=value" or "--name value"; "-o value".
    std::string_view name = arg;
    std::optional<std::string_view> value;
    if (const std::size_t equals = arg.find('=');
        arg.starts_with("--") && equals != std::string_view::npos) {
      name = arg.substr(0, equals);
      value = arg.substr(equals + 1);
    }
    const Option* option = FindOption(name);
    // "-i.bak": a short name with its value joined to it.
    if (option == nullptr && !arg.starts_with("--")) {
      option = FindOption(arg.substr(0, 2));
      if (option != nullptr && std::holds_alternative<Attached>(option->value)) {
        value = arg.substr(2);
      } else {
        option = nullptr;
      }
    }
    if (option == nullptr) return Usage("unknown option '" + conversions::Escaped(arg) + "'");
    if (const auto* action = std::get_if<Action>(&option->value)) {
      if (value) return Usage(std::string(option->name) + " takes no value");
      return action->invocation();
    }
    if (!value && TakesAValue(*option)) {
      if (i + 1 == args.size()) return Usage(std::string(name) + " needs a value");
      value = args[++i];
    }
    if (auto error = Set(*option, value, settings)) return Usage(std::move(*error));
    given.push_back(option);
  }

  if (words.empty()) return Usage("no command given");
  const CommandShape* command = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (words.front() == candidate.name) command = &candidate;
  }
  if (command == nullptr) {
    return Usage("unknown command '" + conversions::Escaped(words.front()) + "'");
  }
  for (const Option* option : given) {
    if (!Takes(*command, *option)) {
      return Usage("'" + std::string(option->name) + "' is an option of " +
                   Listed(CommandsOf(*option), "'"));
    }
  }
  std::vector<std::string> operands(words.begin() + 1, words.end());
  const bool in_place = settings.in_place.has_value();
  const bool each_file = command->rewrites == Rewrites::kEachFile;
  if (operands.size() > command->max_operands && !(in_place && each_file)) {
    if (each_file) {
      return Usage("'" + std::string(command->name) +
                   "' takes one FILE, as the results of several would run together on "
                   "standard output; with -i, each FILE is rewritten in place");
    }
    return Usage("too many operands for '" + std::string(command->name) + "'");
  }
  if (operands.size() < command->required_operands) {
    return Usage("'" + std::string(command->name) + "' takes " +
                 std::string(command->operands));
  }
  const auto was_given = [&given](std::string_view name) {
    return std::find(given.begin(), given.end(), FindOption(name)) != given.end();
  };
  for (const Option* option : given) {
    if (!option->goes_with.empty() && !was_given(option->goes_with)) {
      return Usage(std::string(option->name) + " goes with " + std::string(option->goes_with));
    }
    if (!option->excludes.empty() && was_given(option->excludes)) {
      return Usage(std::string(option->name) + " and " + std::string(option->excludes) +
                   " can't be given together");
    }
  }
  if (in_place) return InPlaceInvocation(*command, settings, std::move(operands));
  while (operands.size() < command->min_operands) operands.emplace_back(kStandardInput);
  if (std::count(operands.begin(), operands.end(), kStandardInput) > 1) {
    return Usage("only one input can be read from standard input");
  }
  return command->invocation(settings, std::move(operands));
}

std::string ShortUsage() {
  std::string text;
  auto line = [&text](std::string_view words) {
    text += text.empty() ? "Usage: " : "       ";
    text.append(kProgram).append(" ").append(words).push_back('\n');
  };
  for (const CommandShape& command : kCommands) line(UsageOf(command));
  std::string own;
  for (const Option& option : kOptions) {
    if (!std::holds_alternative<Action>(option.value)) continue;
    if (!own.empty()) own += " | ";
    own += option.name;
  }
  line(own);
  return text;
}

std::string HelpText() {
  std::string text = ShortUsage();
  text += '\n';
  text += kHelpIntroduction;
  text += "\nCommands:\n";
  std::size_t longest = 0;
  for (const CommandShape& command : kCommands) longest = std::max(longest, command.name.size());
  for (const CommandShape& command : kCommands) {
    text += Entry(command.name, longest + 4, command.help);
  }
  // Each option once, under the commands that take it: the table keeps the
  // options of the same commands together.
  std::vector<std::string_view> heading;
  for (const Option& option : kOptions) {
    const std::vector<std::string_view> commands = CommandsOf(option);
    if (commands.empty()) continue;
    if (heading != commands) {
      heading = commands;
      text += "\nOptions of " + AndListed(commands) + ":\n";
    }
    text += Entry(Head(option), kOptionHelpColumn, HelpOf(option));
  }
  text += '\n';
  text += kHelpInputs;
  text += '\n';
  text += Wrapped(InPlaceHelp(), 72);
  text += '\n';
  text += kHelpLayouts;
  text += '\n';
  text += kHelpExitStatus;
  return text;
}


std::vector<OptionFacts> OptionList() {
  std::vector<OptionFacts> list;
  for (const Option& option : kOptions) {
    OptionFacts facts;
    facts.name = option.name;
    facts.alias = option.alias;
    facts.head = Head(option);
    if (std::holds_alternative<Action>(option.value) && !option.alias.empty()) {
      facts.head = std::string(option.alias) + ", " + facts.head;
    }
    facts.help = OneLine(HelpOf(option));
    for (const std::string_view name : CommandsOf(option)) facts.commands.emplace_back(name);
    if (std::holds_alternative<Attached>(option.value)) {
      facts.value = OptionFacts::Value::kJoinedOnly;
    } else if (TakesAValue(option)) {
      facts.value = OptionFacts::Value::kSeparate;
    }
    if (const auto* word = std::get_if<Word>(&option.value)) {
      for (const std::string_view w : word->words) {
        if (!w.empty()) facts.choices.emplace_back(w);
      }
    }
    // A short range, as its usage error lists it: "1, 2 or 3".
    if (const auto* number = std::get_if<Number>(&option.value);
        number != nullptr && number->max - number->min <= 2) {
      for (int n = number->min; n <= number->max; ++n) facts.choices.push_back(std::to_string(n));
    }
    if (const auto* text = std::get_if<Text>(&option.value)) {
      if (text->choices != nullptr) {
        for (const std::string_view choice : text->choices()) facts.choices.emplace_back(choice);
      }
      facts.file = text->file;
    }
    list.push_back(std::move(facts));
  }
  return list;
}

std::vector<CommandFacts> CommandList() {
  std::vector<CommandFacts> list;
  for (const CommandShape& command : kCommands) {
    list.push_back({std::string(command.name), UsageOf(command), OneLine(command.help),
                    command.max_operands > 0});
  }
  return list;
}

HelpParagraphs Paragraphs() {
  std::string introduction(kHelpIntroduction);
  while (!introduction.empty() && introduction.back() == '\n') introduction.pop_back();
  return {introduction, OneLine(kHelpInputs), InPlaceHelp(), OneLine(kHelpLayouts),
          OneLine(kHelpExitStatus)};
}

}  // namespace cli
