// The parts of spriteconv-cli that do no I/O: reading the command line,
// preparing what was read, running a conversion or a preview on it, and
// the text that shows a refusal or a preview.

#ifndef SPRITECONV_CLI_CLI_H_
#define SPRITECONV_CLI_CLI_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace cli {

// The program's name, as it introduces its complaints and usage lines.
inline constexpr std::string_view kProgram = "spriteconv-cli";

// The name that stands for standard input among the operands, and for
// standard output as the PNG file of a preview.
inline constexpr std::string_view kStandardInput = "-";
inline constexpr std::string_view kStandardOutput = "-";

enum class Command { kJoin, kInterleave, kConvert, kSplit };

// Files rewritten in place (-i) rather than a result on standard output:
// each of `files` in turn takes the place of the command's first input
// (FILE, LAYERS), and the command's result replaces it. With a `suffix`, the
// original stays beside it as FILE + suffix.
struct InPlace {
  std::vector<std::string> files;
  std::string suffix;  // "": keep no original
};

// The arrays of a text that a command takes (--array, --each-array): those
// that `names` names, each by its name or by its number from 1 as "arrays"
// lists them, or every array where it names none; one sprite of them all in
// the text's order, or with `each` a sprite of each.
struct ArraysChosen {
  std::vector<std::string> names;  // as given
  bool each = false;

  // Whether the text is one sprite of every array, as without the options.
  bool all() const { return names.empty() && !each; }
};

// A conversion to run. `inputs` holds one name per input, in the command's
// order (FILE; or LAYERS then MASK), "-" for standard input; a missing FILE
// or LAYERS is already "-". `from` and `to` are the layouts of kConvert,
// which have the same planes.
struct Conversion {
  Command command;
  std::vector<std::string> inputs;
  layouts::Layout from;
  layouts::Layout to;
  std::optional<InPlace> in_place = std::nullopt;
  ArraysChosen arrays = {};  // of convert and split
};

// A preview to draw: the values of `input` ("-" for standard input) as
// pixels, in `layout` with `options`; in the terminal, or into the PNG file
// `png` ("-": standard output) with each pixel `scale` x `scale`.
struct Preview {
  std::string input;
  layouts::Layout layout;
  preview::Options options;
  std::string png;  // empty: draw in the terminal
  int scale = 1;
  ArraysChosen arrays = {};
};

// A picture to write back into values: the PNG file `image` ("-" for
// standard input) read in `layout` with `options`, into a new array named
// `name`.
struct NewArray {
  std::string image;
  layouts::Layout layout;
  preview::Options options;
  std::string name;
};

// ... or into the values of the text `text` ("-" for standard input), whose
// preview the picture must match in size.
struct Repainting {
  std::string text;
  std::string image;
  layouts::Layout layout;
  preview::Options options;
  std::optional<InPlace> in_place = std::nullopt;  // the text's file rewritten
  ArraysChosen arrays = {};
};

// The arrays of the text `input` ("-" for standard input) to list.
struct ShowArrays {
  std::string input;
};

struct ShowHelp {};
struct ShowVersion {};
struct ShowLayouts {};
struct UsageError {
  std::string message;  // one line, without the program's name
};

using Invocation = std::variant<Conversion, Preview, NewArray, Repainting, ShowArrays, ShowHelp,
                                ShowVersion, ShowLayouts, UsageError>;

// Reads the arguments that follow the program's name. Options may stand
// anywhere before "--", and the first option decides: "--help" (or "-h") and
// "--version" show their text, an option that is wrong is a usage error.
// The options of "preview" take their value as the next argument or after
// "=": "--planes 2", "--planes=2", "-o out.png". A layout is a name or a
// pattern that layouts::Parse reads; one it refuses, and two layouts of
// "convert" with different planes, are usage errors with the layouts'
// sentence.
//
//   {"join"}                              -> Conversion{kJoin, {"-"}}
//   {"convert", "--from", "nes", "--to=gb"} -> Conversion{kConvert, {"-"},
//                                              nes, gb}
//   {"preview", "--planes", "2", "t.h"}   -> Preview{"t.h", "0,1"}
//   {"preview", "--layout", "nes", "t.h"} -> Preview{"t.h", nes}
//   {"preview", "-o", "t.png", "--scale=4"} -> Preview{"-", "0", {}, "t.png", 4}
//   {"preview", "--planes", "4"}          -> UsageError (1, 2 or 3)
//   {"preview", "--planes", "2", "--layout", "gb"} -> UsageError (one or the
//                                            other)
//   {"preview", "--scale", "4"}           -> UsageError (--scale needs -o)
//   {"join", "--planes", "2"}             -> UsageError (an option of preview)
//   {"convert", "--from", "nes", "--to", "snes4"} -> UsageError (planes)
//   {"encode", "--layout=gb", "--name", "hero", "hero.png"}
//                                         -> NewArray{"hero.png", gb, {}, "hero"}
//   {"encode", "--name", "2hero", "a.png"} -> UsageError (no C identifier)
//   {"repaint", "tiles.h", "tiles.png"}   -> Repainting{"tiles.h", "tiles.png", "0"}
//   {"repaint", "tiles.h"}                -> UsageError (IMAGE.png missing)
//   {"convert", "--from=nes", "--to=gb", "--array", "tiles", "--array=2",
//    "t.h"}                               -> Conversion{..., arrays {{"tiles", "2"}}}
//   {"preview", "--each-array", "t.h"}    -> Preview{..., arrays {{}, each}}
//   {"arrays", "t.h"}                     -> ShowArrays{"t.h"}
//
// "-i[SUFFIX]" or "--in-place[=SUFFIX]" (the suffix only joined to the
// option, as in sed) rewrites files in place, for the commands that write
// a text made from a file. join, convert and split then take several FILEs,
// each converted on its own (without -i, a second FILE is a usage error);
// interleave and repaint keep their operands, and their first (LAYERS,
// FILE) is rewritten. Standard input can't be rewritten.
//
//   {"join", "-i", "a.h", "b.h"}          -> Conversion{kJoin, {"a.h"}, ...,
//                                              InPlace{{"a.h", "b.h"}, ""}}
//   {"interleave", "-i.bak", "l.h", "m.h"} -> Conversion{kInterleave,
//                                              {"l.h", "m.h"}, ...,
//                                              InPlace{{"l.h"}, ".bak"}}
//   {"join", "a.h", "b.h"}                -> UsageError (needs -i)
//   {"join", "-i"}                        -> UsageError (a FILE to rewrite)
Invocation ParseArguments(std::span<const std::string_view> args);

// The usage lines shown with a usage error.
std::string ShortUsage();
// The full text of --help.
std::string HelpText();

// `text` without a UTF-8 byte-order mark at its start.
std::string_view SkipByteOrderMark(std::string_view text);

// Runs `conversion` on the texts read from its inputs (as many as
// ParseArguments gave names, byte-order marks included) and returns the
// result, for every array of the text. Throws conversions::ConversionError
// for refused input.
std::string Convert(const Conversion& conversion, std::span<const std::string_view> inputs);

// Runs `conversion`, a convert or a split, on `text` (without its
// byte-order mark) for the arrays `arrays` chooses.
std::string ConvertArrays(const Conversion& conversion, std::string_view text,
                          const conversions::ArrayChoice& arrays);

// The sentence that shows `error`, a conversion's refusal, on the command
// line: its own, but that a value that would move into an array declared
// otherwise points to --each-array and --array.
//
//   "Value 3 (0x0304) of array "b" (line 2, const unsigned short) would move
//    into array "a" (line 1, const unsigned char), whose element type
//    differs; convert each array on its own, or only arrays of one element
//    type (--each-array, --array NAME)."
std::string RefusalSentence(const conversions::ConversionError& error);

// The arrays of `text` (as conversions::ListArrays lists them, in `listed`)
// that `chosen` names, by number from 0 in ascending order: an array is
// named by its name, or by its number from 1; every array where none is
// named. A name that several arrays have chooses them all. Where a name or
// number is none of the text's, `unknown` says so in a usage error's words,
// listing the names the text has, for the text called `shown_name`.
struct Choice {
  std::vector<std::size_t> numbers;
  std::string unknown;  // empty where every name is known
};
Choice ChooseArrays(std::string_view text, std::span<const conversions::ListedArray> listed,
                    const ArraysChosen& chosen, std::string_view shown_name);

// How an array is named to a person: its name, or "array 3" (its number
// from 1) where it has none. `number` from 0.
//
//   ArrayLabel("a[] = {1};", listed, 0) == "a"
//   ArrayLabel("{1};", listed, 0)       == "array 1"
std::string ArrayLabel(std::string_view text, std::span<const conversions::ListedArray> listed,
                       std::size_t number);

// The start of a sentence about array `number` (from 0), for a refusal of
// one array converted on its own: "In array \"fore\": ", or "In array 3: "
// (its number from 1) where it has no name.
std::string InArray(std::string_view text, std::span<const conversions::ListedArray> listed,
                    std::size_t number);

// The rows of transparent pixels between the pictures of two arrays drawn
// each on its own, one below the other, in a PNG file (--each-array -o).
inline constexpr std::size_t kArrayGap = 8;

// Where the pictures of arrays drawn each on its own stand in the one
// picture of them all: one below the other, at its left edge, kArrayGap
// rows apart; the rest is transparent.
struct Stack {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::size_t> tops;  // of each picture
};
Stack StackOf(std::span<const std::pair<std::size_t, std::size_t>> sizes);

// The pictures `images` (of one layout) in one, as StackOf places them.
preview::Image Stacked(std::span<const preview::Image> images);

// What "arrays" shows: a line for each array, its number (from 1), name,
// line, element type or directive (white space as one space) and values,
// in columns; an array that would be refused ends its line with where and
// why. "-" stands for a missing name or type.
//
//   "1  pal    line 1  const unsigned char  16 values\n"
//   "2  tiles  line 3  const unsigned char  2048 values\n"
//   "3  -      line 9  -                    2 values  refused at 9:4: \"W\" stands ...\n"
std::string ArraysText(std::string_view text, std::span<const conversions::ListedArray> listed);

// The arrays of a text that a command takes each on its own
// (--each-array), read once, so that all of them are converted in time
// linear in the text rather than the text once for each array: a
// conversion of one array alone is given the array's own bytes where they
// read alone exactly as they read in the whole text (the same values, of
// the same widths and directives), and otherwise the whole text with
// ArrayChoice::Only({k}). A refusal is always the whole text's: where the
// array's own bytes are refused, the whole text is converted once more, so
// that the sentence and its place are those that the text gives.
class ArraysApart {
 public:
  // The arrays numbered `numbers` (from 0, ascending) of those `listed` in
  // `text`, which must outlive this.
  ArraysApart(std::string_view text, std::span<const conversions::ListedArray> listed,
              std::vector<std::size_t> numbers);

  std::size_t size() const { return numbers_.size(); }
  // The number (from 0) of the i-th array chosen.
  std::size_t number(std::size_t i) const { return numbers_[i]; }
  // Whether the i-th array is converted from its own bytes.
  bool alone(std::size_t i) const { return alone_[i]; }

  // What `convert`, a conversion of a text and an ArrayChoice, gives for
  // the i-th array alone, and whether it was given the whole text.
  template <typename Result>
  struct Run {
    Result result;
    bool whole;
  };
  template <typename Convert>
  auto Alone(std::size_t i, const Convert& convert) const
      -> Run<decltype(convert(std::string_view(), conversions::ArrayChoice()))> {
    if (alone_[i]) {
      const conversions::Array& array = listed_[numbers_[i]].array;
      try {
        return {convert(text_.substr(array.begin, array.end - array.begin), {}), false};
      } catch (const conversions::ConversionError&) {
        // The whole text words the refusal and places it, below.
      }
    }
    return {convert(text_, conversions::ArrayChoice::Only({numbers_[i]})), true};
  }

  // The text with the bytes of each array chosen taken from
  // `converted(i)`: what a conversion of the i-th array gave, of its own
  // bytes, or of the whole text where `whole` says so, having changed no
  // bytes but the array's.
  std::string Join(const std::function<Run<std::string>(std::size_t)>& converted) const;

 private:
  std::string_view text_;
  std::span<const conversions::ListedArray> listed_;
  std::vector<std::size_t> numbers_;
  std::vector<bool> alone_;
};

// `text` with each array that `apart` holds made a sprite of its own:
// `convert(k, text, arrays)` gives `text` with the arrays `arrays` chooses
// (array k) converted, every other byte as it was. Throws what `convert`
// throws.
//
//   EachArray(apart of "a[] = {0x12};\nb[] = {0x3456};", split)
//       == "a[] = {0x1,0x2};\nb[] = {0x34,0x56};"
std::string EachArray(const ArraysApart& apart,
                      const std::function<std::string(std::size_t k, std::string_view text,
                                                      const conversions::ArrayChoice& arrays)>&
                          convert);

// What "layouts" shows: a line for each of layouts::kPresets, its name, its
// pattern and the systems it serves, in columns.
//
//   "gb             0,1/8              Game Boy and Game Boy Color, ...\n"
std::string LayoutsText();

// What follows a result on standard output: a line break where the result
// does not end with one, otherwise nothing.
//
//   LineBreakAfter("0xabcd,")   == "\n"
//   LineBreakAfter("0xabcd,\n") == ""
//   LineBreakAfter("")          == "\n"
std::string_view LineBreakAfter(std::string_view result);

// What follows a result that replaces the file `original` in place: a line
// break where the file ended with one and the result does not (interleave
// ends its list at its last comma), otherwise nothing, so that a file keeps
// its last line ended, or not, as it was.
//
//   LineBreakInPlace("{0xab};{0xcd};\n", "0xab,0xcd,") == "\n"
//   LineBreakInPlace("{0xab,0xcd};\n", "{0xabcd};\n")  == ""
//   LineBreakInPlace("{0xab,0xcd};", "{0xabcd};")      == ""
std::string_view LineBreakInPlace(std::string_view original, std::string_view result);

// An input's name as a refusal names it: "<stdin>" for "-", any other with
// its control characters escaped (conversions::Escaped), so that the line
// stays one line that can't drive a terminal.
std::string ShownName(const std::string& name);

// The line that reports a refusal at `place` in the form compilers use,
// without a line break: "FILE:LINE:COLUMN: SENTENCE". `names` are the
// inputs' names as given ("-": "<stdin>"), `texts` their texts as read,
// byte-order marks included (the conversions and the preview never see
// those). Input::kMask is the second input. Lines and columns count from 1,
// as conversions::Locate counts them.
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
  // (1 plane, no transparent pixel) is drawn two pixel rows to a line in
  // half blocks, a block standing for black; an image of greys, or one with
  // transparent pixels, one pixel row to a line, each pixel two characters
  // of " ░▓█" from white to black, or "··" where transparent.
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
