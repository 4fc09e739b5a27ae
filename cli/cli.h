// The parts of spriteconv-cli that do no I/O: reading the command line,
// preparing what was read and running a conversion on it.

#ifndef SPRITECONV_CLI_CLI_H_
#define SPRITECONV_CLI_CLI_H_

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cli {

// The name that stands for standard input among the operands.
inline constexpr std::string_view kStandardInput = "-";

enum class Command { kJoin, kInterleave };

// A conversion to run. `inputs` holds one name per input, in the command's
// order (FILE; or LAYERS then MASK), "-" for standard input; a missing FILE
// or LAYERS is already "-".
struct Conversion {
  Command command;
  std::vector<std::string> inputs;
};
struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;  // one line, without the program's name
};

using Invocation = std::variant<Conversion, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments that follow the program's name. "--help" (or "-h") and
// "--version" may stand anywhere before "--"; the first option decides.
Invocation ParseArguments(std::span<const std::string_view> args);

// The usage lines shown with a usage error.
std::string_view ShortUsage();
// The full text of --help.
std::string HelpText();

// `text` without a UTF-8 byte-order mark at its start.
std::string_view SkipByteOrderMark(std::string_view text);

// Runs `command` on the texts read from its inputs (as many as
// ParseArguments gave names) and returns what goes to standard output: the
// result followed by a line break where it does not end with one. Throws
// conversions::ConversionError for refused input.
std::string Convert(Command command, std::span<const std::string> inputs);

}  // namespace cli

#endif  // SPRITECONV_CLI_CLI_H_
