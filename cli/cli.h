// The parts of spriteconv-cli that do no I/O: reading the command line,
// preparing what was read, running a conversion or a preview on it, and
// the text that shows a refusal or a preview.

#ifndef SPRITECONV_CLI_CLI_H_
#define SPRITECONV_CLI_CLI_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "conversions/conversions.h"
#include "preview/preview.h"

namespace cli {

// The program's name, as it introduces its complaints and usage lines.
inline constexpr std::string_view kProgram = "spriteconv-cli";

// The name that stands for standard input among the operands, and for
// standard output as the PNG file of a preview.
inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kStandardOutput = "-";

enum class Command { kJoin, kInterleave };

// A conversion to run. `inputs` holds one name per input, in the command's
// order (FILE; or LAYERS then MASK), "-" for standard input; a missing FILE
// or LAYERS is already "-".
struct Conversion {
  Command command;
  std::vector<std::string> inputs;
};

// A preview to draw: the values of `input` ("-" for standard input) as
// pixels, laid out as `layout` says; in the terminal, or into the PNG file
// `png` ("-": standard output) with each pixel `scale` x `scale`.
struct Preview {
  std::string input;
  preview::Layout layout;
  std::string png;  // empty: draw in the terminal
  int scale = 1;
};

struct ShowHelp {};
struct ShowVersion {};
struct UsageError {
  std::string message;  // one line, without the program's name
};

using Invocation =
    std::variant<Conversion, Preview, ShowHelp, ShowVersion, UsageError>;

// Reads the arguments that follow the program's name. Options may stand
// anywhere before "--", and the first option decides: "--help" (or "-h") and
// "--version" show their text, an option that is wrong is a usage error.
// The options of "preview" take their value as the next argument or after
// "=": "--planes 2", "--planes=2", "-o out.png".
//
//   {"join"}                              -> Conversion{kJoin, {"-"}}
//   {"preview", "--planes", "2", "t.h"}   -> Preview{"t.h", {.planes = 2}}
//   {"preview", "-o", "t.png", "--scale=4"} -> Preview{"-", {}, "t.png", 4}
//   {"preview", "--planes", "4"}          -> UsageError (1, 2 or 3)
//   {"preview", "--scale", "4"}           -> UsageError (--scale needs -o)
//   {"join", "--planes", "2"}             -> UsageError (an option of preview)
Invocation ParseArguments(std::span<const std::string_view> args);

// The usage lines shown with a usage error.
std::string ShortUsage();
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

// The line that reports a refusal at `place` in the form compilers use,
// without a line break: "FILE:LINE:COLUMN: SENTENCE". `names` are the
// inputs' names as given ("-": "<stdin>"), `texts` their texts as read,
// byte-order marks included (the conversions and the preview never see
// those). Input::kMask is the second input.
//
//   "sprite.h:3:9: Values 5 (0x3) and 6 (0x12) differ in width; ..."
//   "<stdin>:1:13: ..."
std::string DescribeRefusal(std::span<const std::string> names,
                            std::span<const std::string_view> texts,
                            const conversions::Place& place,
                            std::string_view sentence);

// How a preview is drawn as text.
enum class TextStyle {
  // For a terminal: two pixel rows to a line in half blocks ("▀", "▄", "█"),
  // in grey ANSI colours (the 256-colour palette); transparent pixels show
  // the terminal's own background.
  kColours,
  // For a file or a pipe, without escape codes. An image of white and black
  // (1 plane) is drawn two pixel rows to a line in half blocks, a block
  // standing for black; an image of greys (2 or 3 planes) one pixel row to a
  // line, each pixel two characters of " ░▓█" from white to black, or "·"
  // where transparent.
  kPlain,
};

// The text that draws `image`, each line ended by "\n". An image without
// pixels gives "".
//
//   1 plane, rows 0 1 / 1 1, kPlain   -> "▄█\n"
//   2 planes, pixels 0 1 2 3, kPlain  -> "  ░░▓▓██\n"
std::string DrawText(const preview::Image& image, TextStyle style);

}  // namespace cli

#endif  // SPRITECONV_CLI_CLI_H_
