#include "cli/cli.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "conversions/conversions.h"

namespace cli {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kShortUsage =
    "Usage: spriteconv-cli join [FILE]\n"
    "       spriteconv-cli interleave LAYERS [MASK]\n"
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

UsageError Usage(std::string message) { return {std::move(message)}; }

}  // namespace

Invocation ParseArguments(std::span<const std::string_view> args) {
  std::vector<std::string_view> words;
  bool options_end = false;
  for (const std::string_view arg : args) {
    if (!options_end && arg.size() > 1 && arg.front() == '-') {
      if (arg == "--") {
        options_end = true;
      } else if (arg == "--help" || arg == "-h") {
        return ShowHelp{};
      } else if (arg == "--version") {
        return ShowVersion{};
      } else {
        return Usage("unknown option '" + std::string(arg) + "'");
      }
    } else {
      words.push_back(arg);
    }
  }

  if (words.empty()) return Usage("no command given");
  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (words.front() == candidate.name) shape = &candidate;
  }
  if (shape == nullptr) {
    return Usage("unknown command '" + std::string(words.front()) + "'");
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

std::string DescribeRefusal(const Conversion& conversion,
                            std::span<const std::string_view> texts,
                            const conversions::ConversionError& error) {
  const conversions::Place& place = error.place();
  // The mask is the second input of "interleave LAYERS MASK".
  std::size_t input = place.input == conversions::Input::kMask ? 1 : 0;
  if (input >= texts.size() || input >= conversion.inputs.size()) input = 0;
  const std::string_view text = texts[input];
  // The conversion saw the text without its byte-order mark.
  const std::size_t skipped = text.size() - SkipByteOrderMark(text).size();
  const TextPosition position = PositionOf(text, skipped + place.begin);

  const std::string& name = conversion.inputs[input];
  std::string line = name == kStandardInput ? std::string("<stdin>") : name;
  line += ':';
  line += std::to_string(position.line);
  line += ':';
  line += std::to_string(position.column);
  line += ": ";
  line += error.what();
  return line;
}

}  // namespace cli
