// The parts of spriteconv-cli that do no I/O: reading the command line,
// preparing what was read and running a conversion on it.

#ifndef SPRITECONV_CLI_CLI_H_
#define SPRITECONV_CLI_CLI_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversions/conversions.h"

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
// ParseArguments gave names, byte-order marks included) and returns the
// result. Throws conversions::ConversionError for refused input.
std::string Convert(Command command, std::span<const std::string_view> inputs);

// What follows a result on standard output: a line break where the result
// does not end with one, otherwise nothing.
//
//   LineBreakAfter("0xabcd,")   == "\n"
//   LineBreakAfter("0xabcd,\n") == ""
//   LineBreakAfter("")          == "\n"
std::string_view LineBreakAfter(std::string_view result);

// A place in a text as an editor counts it, both from 1.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;

  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The line and column of byte `offset` of `text` (at most its size). LF,
// CR LF and a lone CR each end a line. Columns count characters as the
// conversions do: the first byte and every byte that is not a UTF-8
// continuation byte (10xxxxxx) start one. A byte-order mark at the start of
// the text is no character, as editors don't show it.
//
//   PositionOf("ab\ncd", 4)            == {2, 2}
//   PositionOf("a\r\nb\rc", 5)        == {3, 1}
//   PositionOf("é日x", 5)               == {1, 3}
//   PositionOf("\xEF\xBB\xBFab", 4) == {1, 2}
TextPosition PositionOf(std::string_view text, std::size_t offset);

// The line that reports `error`, thrown by Convert for `conversion`, in the
// form compilers use, without a line break: "FILE:LINE:COLUMN: SENTENCE".
// FILE is the input's name as given, "<stdin>" for standard input; `texts`
// are the inputs as Convert was given them, byte-order marks included.
//
//   "sprite.h:3:9: value 5 (0x3) ..."
//   "<stdin>:1:13: ..."
std::string DescribeRefusal(const Conversion& conversion,
                            std::span<const std::string_view> texts,
                            const conversions::ConversionError& error);

}  // namespace cli

#endif  // SPRITECONV_CLI_CLI_H_
