// The parts of spriteconv-cli without I/O: the preview's options, where a
// refusal is shown, and a preview drawn as text.

#include "cli/cli.h"
#include "cli/texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "conversions/conversions.h"
#include "layout_sentences.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace {

using conversions::Input;
using conversions::Place;

using preview::BitOrder;
using preview::LowPlane;
using preview::MaskBit;
using preview::Options;

// Copies the literals into a vector so that ParseArguments gets a contiguous list of views. The
// views point into string literals, which live as long as the program, so nothing they name can go
// away while a case is checked.
cli::Invocation Parse(std::initializer_list<std::string_view> args) {
  const std::vector<std::string_view> list(args);
  return cli::ParseArguments(list);
}

// Each case parses one command line and lists the Preview fields it should yield. A parse that
// yields any other alternative, a UsageError for one, fails that case alone.
TEST(ParseArgumentsTest, ReadsThePreviewOptions) {
  struct Case {
    std::string name;
    cli::Invocation invocation;
    std::string input;
    std::string layout;  // its pattern
    // Compared whole with ==, so a case states only the fields it changes from the defaults.
    Options options;
    std::string png;
    // Stays 1 unless --scale is given, and --scale is only taken together with -o.
    int scale;
  };
  // The values are the defaults and bounds that the parse keeps. With no operand the input is "-",
  // standard input, and with no layout option the pattern is "0". --planes 3 becomes the pattern
  // "0,1,m" rather than a field of Options. Options placed before the command name, as in
  // "--planes=2 preview", still apply. --mask=transparent leaves Options equal to the default, and
  // 65536 is the largest width taken. Leading zeros do not change the value: 22 digits still give
  // 8. After "--", "-x.h" is an operand. Spaces in a --layout pattern are dropped: " 0,1 ;2,3 /8"
  // becomes "0,1;2,3/8".
  const Case cases[] = {
      {"Defaults", Parse({"preview"}), "-", "0", {}, "", 1},
      {"File", Parse({"preview", "tile.h"}), "tile.h", "0", {}, "", 1},
      {"EveryOption",
       Parse({"preview", "--planes", "3", "--bits", "16", "--width", "2", "--low-plane",
              "second", "--mask", "opaque", "--lsb-first", "-o", "t.png", "--scale", "4",
              "tile.h"}),
       "tile.h",
       "0,1,m",
       {.bits = 16, .width = 2, .low_plane = LowPlane::kSecond, .mask = MaskBit::kOpaque,
        .bit_order = BitOrder::kLsbFirst},
       "t.png",
       4},
      {"ValuesAfterEquals", Parse({"--planes=2", "preview", "--mask=transparent", "--width=65536"}),
       "-", "0,1", {.width = 65536}, "", 1},
      {"LeadingZeros", Parse({"preview", "--bits", "0000000000000000000008"}), "-", "0",
       {.bits = 8}, "", 1},
      {"DashValues", Parse({"preview", "-o", "-", "-"}), "-", "0", {}, "-", 1},
      {"LowPlaneFirst", Parse({"preview", "--low-plane", "first", "--", "-x.h"}), "-x.h", "0",
       {.low_plane = LowPlane::kFirst}, "", 1},
      {"LayoutByName", Parse({"preview", "--layout", "nes", "t.h"}), "t.h", "0;1/8", {}, "", 1},
      {"LayoutByPattern", Parse({"preview", "--layout= 0,1 ;2,3 /8", "t.h"}), "t.h", "0,1;2,3/8",
       {}, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // get_if returns null when the parse chose another alternative; ASSERT_NE then ends this case
    // before preview is dereferenced.
    const auto* preview = std::get_if<cli::Preview>(&c.invocation);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->input, c.input);
    EXPECT_EQ(preview->layout.pattern(), c.layout);
    // Options is compared with == inside EXPECT_TRUE, so a failure here reports only false,
    // without the two values.
    EXPECT_TRUE(preview->options == c.options);
    EXPECT_EQ(preview->png, c.png);
    EXPECT_EQ(preview->scale, c.scale);
  }
}

// convert takes --to and --from in either order and in either the "=value" or the separate-word
// form, and keeps its files as a list of inputs.
TEST(ParseArgumentsTest, ReadsTheLayoutCommands) {
  const auto convert = Parse({"convert", "--to=gb", "--from", "nes", "tiles.h"});
  const auto* conversion = std::get_if<cli::Conversion>(&convert);
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(conversion->command, cli::Command::kConvert);
  EXPECT_EQ(conversion->inputs, std::vector<std::string>{"tiles.h"});
  EXPECT_EQ(conversion->from.name(), "nes");
  EXPECT_EQ(conversion->to.name(), "gb");

  // With no FILE, split reads standard input, shown as the single input "-".
  const auto split = Parse({"split"});
  conversion = std::get_if<cli::Conversion>(&split);
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(conversion->command, cli::Command::kSplit);
  EXPECT_EQ(conversion->inputs, std::vector<std::string>{"-"});

  // layouts takes no operands and options, so it yields its own ShowLayouts alternative.
  EXPECT_TRUE(std::holds_alternative<cli::ShowLayouts>(Parse({"layouts"})));
}

// encode and repaint share the layout and Options of preview, and each takes operands of its own.
TEST(ParseArgumentsTest, ReadsThePictureCommands) {
  const auto encode = Parse({"encode", "--layout=gb", "--bits", "16", "--name", "hero", "h.png"});
  const auto* new_array = std::get_if<cli::NewArray>(&encode);
  ASSERT_NE(new_array, nullptr);
  EXPECT_EQ(new_array->image, "h.png");
  EXPECT_EQ(new_array->layout.name(), "gb");
  EXPECT_TRUE(new_array->options == (Options{.bits = 16}));
  EXPECT_EQ(new_array->name, "hero");

  // Without --name, encode names the array "sprite". Without a layout option, the pattern is the
  // one-plane "0", as for preview.
  const auto unnamed = Parse({"encode", "-"});
  new_array = std::get_if<cli::NewArray>(&unnamed);
  ASSERT_NE(new_array, nullptr);
  EXPECT_EQ(new_array->image, "-");
  EXPECT_EQ(new_array->name, "sprite");
  EXPECT_EQ(new_array->layout.pattern(), "0");

  // --planes 3 sets the layout to "0,1,m", while --mask and --lsb-first go into Options. That is
  // why the Options expected below hold no planes.
  const auto repaint =
      Parse({"repaint", "--planes", "3", "--mask=opaque", "--lsb-first", "t.h", "t.png"});
  const auto* repainting = std::get_if<cli::Repainting>(&repaint);
  ASSERT_NE(repainting, nullptr);
  EXPECT_EQ(repainting->text, "t.h");
  EXPECT_EQ(repainting->image, "t.png");
  EXPECT_EQ(repainting->layout.pattern(), "0,1,m");
  EXPECT_TRUE(repainting->options ==
              (Options{.mask = MaskBit::kOpaque, .bit_order = BitOrder::kLsbFirst}));

  // Refusals come from the operand counts, from checking --name as a C++ array name, and from
  // options given to a command that does not own them. "2x" starts with a digit, "--name=" is
  // empty and "class" is a keyword, and each gets its own sentence.
  const std::pair<cli::Invocation, std::string> refused[] = {
      {Parse({"encode"}), "'encode' takes IMAGE.png"},
      {Parse({"repaint", "t.h"}), "'repaint' takes FILE IMAGE.png"},
      {Parse({"repaint", "a", "b", "c"}), "too many operands for 'repaint'"},
      {Parse({"encode", "--name", "2x", "a.png"}),
       "\"2x\" is no C identifier: an array's name is letters, digits and _, and does not "
       "start with a digit."},
      {Parse({"encode", "--name=", "a.png"}), "--name needs a name"},
      {Parse({"encode", "--name", "class", "a.png"}),
       "\"class\" is a keyword of C++, which can't name an array: choose another name."},
      {Parse({"repaint", "--name", "x", "t.h", "t.png"}), "'--name' is an option of 'encode'"},
      {Parse({"encode", "--scale", "2", "a.png"}), "'--scale' is an option of 'preview'"},
  };
  // Structured bindings give each pair's Invocation and the exact message its UsageError must
  // carry.
  for (const auto& [invocation, message] : refused) {
    SCOPED_TRACE(message);
    const auto* usage = std::get_if<cli::UsageError>(&invocation);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->message, message);
  }
}

// Each case is a command line that must yield a UsageError with exactly this message. The message
// quotes the value as typed, and an empty value shows as ''.
TEST(ParseArgumentsTest, RefusesWrongPreviewOptions) {
  struct Case {
    cli::Invocation invocation;
    std::string message;
  };
  const Case cases[] = {
      {Parse({"preview", "--planes", "0"}), "--planes must be 1, 2 or 3, not '0'"},
      {Parse({"preview", "--planes=4"}), "--planes must be 1, 2 or 3, not '4'"},
      {Parse({"preview", "--bits", "65"}), "--bits must be a number from 1 to 64, not '65'"},
      {Parse({"preview", "--bits", "+8"}), "--bits must be a number from 1 to 64, not '+8'"},
      {Parse({"preview", "--width", "0"}),
       "--width must be a number from 1 to 65536, not '0'"},
      {Parse({"preview", "--width", "99999999999"}),
       "--width must be a number from 1 to 65536, not '99999999999'"},
      // Numbers that an int, or 64 bits, would take for 8 and 1.
      {Parse({"preview", "--bits", "4294967304"}),
       "--bits must be a number from 1 to 64, not '4294967304'"},
      {Parse({"preview", "--width", "4294967297"}),
       "--width must be a number from 1 to 65536, not '4294967297'"},
      {Parse({"preview", "--bits=18446744073709551624"}),
       "--bits must be a number from 1 to 64, not '18446744073709551624'"},
      {Parse({"preview", "-o", "t.png", "--scale", ""}),
       "--scale must be a number from 1 to 64, not ''"},
      {Parse({"preview", "--low-plane", "high"}),
       "--low-plane must be 'first' or 'second', not 'high'"},
      {Parse({"preview", "--mask", "clear"}),
       "--mask must be 'transparent' or 'opaque', not 'clear'"},
      // An empty word is no word, though a slot of the words may be empty.
      {Parse({"preview", "--mask="}), "--mask must be 'transparent' or 'opaque', not ''"},
      {Parse({"preview", "--low-plane", ""}),
       "--low-plane must be 'first' or 'second', not ''"},
      {Parse({"preview", "--lsb-first=yes"}), "--lsb-first takes no value"},
      {Parse({"preview", "--planes"}), "--planes needs a value"},
      {Parse({"preview", "-o", ""}), "-o needs a file name"},
      {Parse({"preview", "--scale", "2"}), "--scale goes with -o"},
      {Parse({"preview", "a.h", "b.h"}), "too many operands for 'preview'"},
      {Parse({"join", "--planes", "2"}),
       "'--planes' is an option of 'preview', 'encode' or 'repaint'"},
      {Parse({"interleave", "-o", "x.png"}), "'-o' is an option of 'preview'"},
      {Parse({"preview", "--planes", "9", "--help"}), "--planes must be 1, 2 or 3, not '9'"},
      {Parse({"--help=all"}), "--help takes no value"},
      {Parse({"-o=x.png", "preview"}), "unknown option '-o=x.png'"},
      // What a person typed is shown with its controls escaped.
      {Parse({"preview", "--width", "\033]0;x\a"}),
       "--width must be a number from 1 to 65536, not '\\x1b]0;x\\x07'"},
      {Parse({"--\033[2J"}), "unknown option '--\\x1b[2J'"},
      {Parse({"\033[2J"}), "unknown command '\\x1b[2J'"},
      // Layouts.
      {Parse({"preview", "--planes", "2", "--layout", "gb"}),
       "--layout and --planes can't be given together"},
      {Parse({"preview", "--layout=gb", "--planes=1"}),
       "--layout and --planes can't be given together"},
      {Parse({"preview", "--layout", "NES"}), LayoutSentence("NES")},
      {Parse({"preview", "--layout", "0,,1"}), LayoutSentence("0,,1")},
      {Parse({"preview", "--layout="}), "--layout needs a layout"},
      {Parse({"convert", "--from", "nes", "--to", "snes4"}), PlanesSentence("nes", "snes4")},
      {Parse({"convert", "--from", "planar2", "--to", "0,1,m"}),
       PlanesSentence("planar2", "0,1,m")},
      {Parse({"convert", "--from", "nes"}), "convert needs --from and --to"},
      {Parse({"convert", "--to", "nes"}), "convert needs --from and --to"},
      {Parse({"convert", "--from", "gb", "--to", "gbc"}), LayoutSentence("gbc")},
      {Parse({"preview", "--from", "nes"}), "'--from' is an option of 'convert'"},
      {Parse({"convert", "--from", "nes", "--to", "gb", "--layout", "gb"}),
       "'--layout' is an option of 'preview', 'encode' or 'repaint'"},
      {Parse({"split", "a.h", "b.h"}),
       "'split' takes one FILE, as the results of several would run together on standard "
       "output; with -i, each FILE is rewritten in place"},
      {Parse({"layouts", "nes"}), "too many operands for 'layouts'"},
  };
  // Tracing by message names the failing case in gtest's output, since the cases carry no names.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto* usage = std::get_if<cli::UsageError>(&c.invocation);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->message, c.message);
  }
  // --help before the bad value stops the reading, so the invalid 9 is never checked.
  EXPECT_TRUE(std::holds_alternative<cli::ShowHelp>(Parse({"preview", "--help", "--planes", "9"})));
}

// The usage lines and --help are made from the definitions of the commands
// and options.
TEST(HelpTest, ShowsEveryCommandAndOption) {
  // One usage line per command, each aligned under the first after "Usage: ".
  EXPECT_EQ(cli::ShortUsage(),
            "Usage: spriteconv-cli join [OPTIONS] [FILE]\n"
            "       spriteconv-cli interleave [OPTIONS] LAYERS [MASK]\n"
            "       spriteconv-cli convert --from A --to B [FILE]\n"
            "       spriteconv-cli split [OPTIONS] [FILE]\n"
            "       spriteconv-cli layouts\n"
            "       spriteconv-cli arrays [FILE]\n"
            "       spriteconv-cli preview [OPTIONS] [FILE]\n"
            "       spriteconv-cli encode [OPTIONS] IMAGE.png\n"
            "       spriteconv-cli repaint [OPTIONS] FILE IMAGE.png\n"
            "       spriteconv-cli --help | --version\n");
  const std::string help = cli::HelpText();
  // --help opens with the same usage lines, so the two cannot drift apart.
  EXPECT_TRUE(help.starts_with(cli::ShortUsage()));
  // Each entry is a fragment that must appear somewhere in the help. Entries that begin with "\n"
  // pin the text to the start of a line, and the "Options of ..." headings pin which commands each
  // group belongs to.
  for (const std::string_view entry :
       {"\n  interleave  take one value from layer 1 and one from layer 2 in turn;\n"
        "              LAYERS holds layer 1, then layer 2",
        "\nOptions of convert:\n  --from A          the layout the values are in\n",
        "\nOptions of preview, encode and repaint:\n  --layout PATTERN  the layout the values "
        "are in",
        "\nOptions of preview:\n  -o OUT.png        write a PNG file",
        "\nOptions of encode:\n  --name NAME       the new array's name",
        "\n  --planes N        the layout as a number of planes, 1, 2 or 3:",
        "\n  --width N         tiles side by side in a row, 1 to 65536;",
        "\n  --low-plane first|second\n"
        "                    the plane that gives bit 0 of a colour: the lowest\n",
        "\n  --lsb-first       bit 0",
        "\n  --scale N         with -o, draw each pixel N x N, 1 to 64 (default 1)\n",
        "\nOptions of convert, split, preview and repaint:\n"
        "  --array NAME      take only the array of that name, or of that number\n",
        "\n  --each-array      make each array (or each one --array names) a sprite\n",
        "\nOptions of join, interleave, convert, split and repaint:\n"
        "  -i[SUFFIX], --in-place[=SUFFIX]\n"
        "                    write the result into the file it was made from"}) {
    EXPECT_NE(help.find(entry), std::string::npos) << entry;
  }
  // What -i does, from the commands' definitions, in a paragraph of its own.
  std::string flat = help;
  // The help is wrapped to the terminal, so a sentence may be split across lines. Flattening the
  // newlines into spaces lets the search match it wherever the breaks fall.
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  for (const std::string_view sentence :
       {" join, convert and split then take several FILEs, each converted on its own: ",
        " interleave rewrites its LAYERS and repaint its FILE, and only read their other "
        "operands. "}) {
    EXPECT_NE(flat.find(sentence), std::string::npos) << sentence;
  }
  // Fits a terminal of 80 columns.
  std::size_t line_start = 0;
  // Walks the lines one '\n' at a time: line_start moves past each break and end finds the next
  // one. Text after the last '\n' is not checked. The length counts bytes, so a line holding
  // multi-byte characters must be shorter on screen to pass.
  for (std::size_t end = help.find('\n'); end != std::string::npos;
       line_start = end + 1, end = help.find('\n', line_start)) {
    // end - line_start is the line's length without its '\n'. For example, a line from byte 100 up
    // to a break at byte 179 is 79 long and passes, leaving the 80th column free.
    EXPECT_LE(end - line_start, 79u) << help.substr(line_start, end - line_start);
  }
}

// -i as sed has it: a suffix only joined to the option. The commands that
// take one FILE then take several, each rewritten; those of two operands
// keep them, and rewrite the first.
TEST(ParseArgumentsTest, ReadsInPlace) {
  // inputs is what the first run reads, and files is every file that is rewritten. For join,
  // convert and split these differ: inputs holds only the first FILE, while files holds them all.
  struct Case {
    std::string name;
    cli::Invocation invocation;
    std::vector<std::string> inputs;  // of the first run
    std::vector<std::string> files;
    std::string suffix;
  };
  // A suffix is only one joined to the option: "-i.bak", "-i~" or "--in-place=~". "-i .bak" makes
  // ".bak" a FILE, and "--in-place=" is an empty suffix. -i may stand anywhere among the operands,
  // so "a.h -i b.h c.h" rewrites all three. interleave reads both operands but rewrites only
  // LAYERS, so its mask may come from standard input ("-").
  const Case cases[] = {
      {"Join", Parse({"join", "-i", "a.h"}), {"a.h"}, {"a.h"}, ""},
      {"SeveralFiles", Parse({"join", "a.h", "-i", "b.h", "c.h"}), {"a.h"},
       {"a.h", "b.h", "c.h"}, ""},
      {"JoinedSuffix", Parse({"split", "-i.bak", "a.h", "b.h"}), {"a.h"}, {"a.h", "b.h"},
       ".bak"},
      {"LongName", Parse({"convert", "--in-place=~", "--from=nes", "--to=gb", "a.h"}), {"a.h"},
       {"a.h"}, "~"},
      {"LongNameWithoutSuffix", Parse({"convert", "--from=nes", "--to=gb", "--in-place", "a.h"}),
       {"a.h"}, {"a.h"}, ""},
      {"EmptySuffix", Parse({"join", "--in-place=", "a.h"}), {"a.h"}, {"a.h"}, ""},
      // The next argument is never the suffix.
      {"NextArgumentIsAFile", Parse({"join", "-i", ".bak"}), {".bak"}, {".bak"}, ""},
      {"DashFileAfterDoubleDash", Parse({"join", "-i", "--", "-i"}), {"-i"}, {"-i"}, ""},
      {"InterleaveRewritesLayers", Parse({"interleave", "-i", "l.h", "m.h"}), {"l.h", "m.h"},
       {"l.h"}, ""},
      {"MaskFromStandardInput", Parse({"interleave", "-i~", "l.h", "-"}), {"l.h", "-"}, {"l.h"},
       "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* conversion = std::get_if<cli::Conversion>(&c.invocation);
    ASSERT_NE(conversion, nullptr);
    EXPECT_EQ(conversion->inputs, c.inputs);
    // ASSERT here, because the next two lines dereference in_place.
    ASSERT_TRUE(conversion->in_place.has_value());
    EXPECT_EQ(conversion->in_place->files, c.files);
    EXPECT_EQ(conversion->in_place->suffix, c.suffix);
  }

  // repaint keeps both operands, and only its FILE, t.h, is rewritten; the image is only read.
  const auto repaint = Parse({"repaint", "-i.old", "--planes=2", "t.h", "t.png"});
  const auto* repainting = std::get_if<cli::Repainting>(&repaint);
  ASSERT_NE(repainting, nullptr);
  EXPECT_EQ(repainting->text, "t.h");
  EXPECT_EQ(repainting->image, "t.png");
  ASSERT_TRUE(repainting->in_place.has_value());
  EXPECT_EQ(repainting->in_place->files, std::vector<std::string>{"t.h"});
  EXPECT_EQ(repainting->in_place->suffix, ".old");

  const auto plain = Parse({"join", "a.h"});
  // std::get throws if the parse did not yield a Conversion, which fails the test instead of
  // reading the wrong alternative.
  EXPECT_FALSE(std::get<cli::Conversion>(plain).in_place.has_value());

  // Standard input is refused wherever it would be rewritten: as any FILE of join or split, or as
  // the LAYERS of interleave. A suffix holding '/' is refused. In "convert -i --from nes a.h",
  // "--from" is not taken as a suffix, so the missing --to is what gets reported. Without -i, join
  // refuses a second FILE.
  const std::pair<cli::Invocation, std::string> refused[] = {
      {Parse({"join", "-i"}), "'join -i' needs a FILE to rewrite"},
      {Parse({"join", "-i", "-"}),
       "standard input can't be rewritten in place; name the FILE to rewrite"},
      {Parse({"split", "-i", "a.h", "-"}),
       "standard input can't be rewritten in place; name the FILE to rewrite"},
      {Parse({"interleave", "-i", "-", "m.h"}),
       "standard input can't be rewritten in place; name the FILE to rewrite"},
      {Parse({"interleave", "-i", "a.h", "b.h", "c.h"}), "too many operands for 'interleave'"},
      {Parse({"repaint", "-i", "t.h"}), "'repaint' takes FILE IMAGE.png"},
      {Parse({"join", "-i../a", "a.h"}),
       "the SUFFIX of -i can't hold a '/': the original stays beside its file"},
      {Parse({"preview", "-i", "t.h"}),
       "'--in-place' is an option of 'join', 'interleave', 'convert', 'split' or 'repaint'"},
      {Parse({"encode", "--in-place=.bak", "t.png"}),
       "'--in-place' is an option of 'join', 'interleave', 'convert', 'split' or 'repaint'"},
      {Parse({"convert", "-i", "--from", "nes", "a.h"}), "convert needs --from and --to"},
      {Parse({"join", "-x", "a.h"}), "unknown option '-x'"},
      {Parse({"join", "a.h", "b.h"}),
       "'join' takes one FILE, as the results of several would run together on standard "
       "output; with -i, each FILE is rewritten in place"},
  };
  for (const auto& [invocation, message] : refused) {
    SCOPED_TRACE(message);
    const auto* usage = std::get_if<cli::UsageError>(&invocation);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->message, message);
  }
}

// The manual's examples are command lines the program takes.
TEST(ManualTest, ExamplesAreCommandLines) {
  // Each example in the manual must parse to something other than a UsageError. gtest evaluates
  // the streamed message only when the expectation fails, which is exactly when usage is not null,
  // so usage->message is read only then. The message also uses args.front(), so each example must
  // have at least one argument.
  for (const cli::Example& example : cli::Examples()) {
    const cli::Invocation invocation = cli::ParseArguments(example.args);
    const auto* usage = std::get_if<cli::UsageError>(&invocation);
    EXPECT_EQ(usage, nullptr) << example.args.front() << ": " << usage->message;
  }
}

// LineBreakInPlace gives what must follow the result so that a rewritten file keeps its final line
// break. It returns "\n" only when the original ends with a line break (LF, CR LF or CR) and the
// result lacks one. It returns "" when the result already ends with a break, when the original has
// none, or when both are empty. The break it adds is LF even when the original ended with CR LF or
// CR.
TEST(LineBreakInPlaceTest, KeepsTheFilesLastLineBreak) {
  struct Case {
    std::string_view original;
    std::string_view result;
    std::string_view expected;
  };
  const Case cases[] = {
      {"{0xab};{0xcd};\n", "0xab,0xcd,", "\n"},
      {"{0xab};{0xcd};\r\n", "0xab,0xcd,", "\n"},
      {"{0xab};{0xcd};\r", "0xab,0xcd,", "\n"},
      {"{0xab,0xcd};\n", "{0xabcd};\n", ""},
      {"{0xab,0xcd};\r\n", "{0xabcd};\r\n", ""},
      {"{0xab,0xcd};", "{0xabcd};", ""},
      {"{0xab};{0xcd};", "0xab,0xcd,", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.original);
    EXPECT_EQ(cli::LineBreakInPlace(c.original, c.result), c.expected);
  }
}

TEST(DescribeRefusalTest, NamesTheInputAndThePlaceInIt) {
  struct Case {
    std::string name;
    std::vector<std::string> inputs;
    std::vector<std::string_view> texts;
    Place place;
    std::string expected;
  };
  // The UTF-8 byte-order mark. Places are counted in the text after it, so a mark in front must
  // not shift the line or column.
  const std::string bom = "\xEF\xBB\xBF";
  const std::string with_bom = bom + "a,\n 0x";
  const std::string bom_then_line_break = bom + "\nab";
  const Case cases[] = {
      {"File", {"sprite.h"}, {"a,\n 0x"}, {Input::kText, 4, 6}, "sprite.h:2:2: why"},
      {"Stdin", {"-"}, {"a,\n 0x"}, {Input::kText, 4, 6}, "<stdin>:2:2: why"},
      // The conversion saw the text without its byte-order mark.
      {"ByteOrderMark", {"sprite.h"}, {with_bom}, {Input::kText, 4, 6}, "sprite.h:2:2: why"},
      {"ByteOrderMarkOnFirstLine", {"sprite.h"}, {with_bom}, {Input::kText, 0, 1},
       "sprite.h:1:1: why"},
      {"MaskIsTheSecondInput", {"planes.h", "-"}, {"{0x1};{0x2};", "x\n0x"},
       {Input::kMask, 2, 4}, "<stdin>:2:1: why"},
      {"LayersOfThree", {"-", "mask.h"}, {"{0x1};{0x2};", "x\n0x"}, {Input::kText, 7, 10},
       "<stdin>:1:8: why"},
      {"PlaceAtTheEnd", {"sprite.h"}, {"0xab"}, {Input::kText, 4, 4}, "sprite.h:1:5: why"},
      // Columns count characters; CR LF, CR and LF each end a line.
      {"Characters", {"sprite.h"}, {"é日\r\n\rx0x"}, {Input::kText, 9, 11},
       "sprite.h:3:2: why"},
      {"ByteOrderMarkAndLineBreak", {"sprite.h"}, {bom_then_line_break}, {Input::kText, 1, 2},
       "sprite.h:2:1: why"},
      // A name that could drive a terminal, or break the line, is escaped.
      {"NameWithControls", {"tiles\033]0;x\a\n.h"}, {"0x"}, {Input::kText, 0, 2},
       "tiles\\x1b]0;x\\x07\\n.h:1:1: why"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "why" is the reason passed in. The result is the input's name, then the line and column,
    // then that reason, joined by ": ".
    EXPECT_EQ(cli::DescribeRefusal(c.inputs, c.texts, c.place, "why"), c.expected);
  }
}

// An image of `width` pixels a row, from rows of characters: '0' to '3'
// palette indices, '.' transparent.
preview::Image MakeImage(int colours, std::initializer_list<std::string_view> rows) {
  // Builds a preview::Image from rows of characters so that the drawing tests can state their
  // pixels as text.
  preview::Image image;
  image.colours = colours;
  // Gives the image one pixel row per string.
  image.height = rows.size();
  for (const std::string_view row : rows) {
    // Set on every row, so the last row's length is the width. The rows are expected to have equal
    // lengths, and with no rows the width keeps its default.
    image.width = row.size();
    for (const char c : row) {
      // Pixels are stored row by row. '.' becomes kTransparent, and a digit d becomes the index d
      // - '0', so '3' gives 3.
      image.pixels.push_back(c == '.' ? preview::kTransparent
                                      : static_cast<preview::Pixel>(c - '0'));
    }
  }
  return image;
}

// Two colours are drawn two rows to a character, and index 1 is ink. In "0101" over "0011", each
// column gives one of the four cases: both 0 is a space, top only is ▀, bottom only is ▄, and both
// is █. An odd last row is drawn as tops alone. Four colours, or any transparent pixel, switch to
// one row per line and two characters per pixel. Index 0 is drawn as spaces, 1 as ░, 2 as ▓, 3 as
// █, and transparent as ·. An image with no rows draws nothing.
TEST(DrawTextTest, DrawsPlainText) {
  struct Case {
    std::string name;
    preview::Image image;
    std::string expected;
  };
  const Case cases[] = {
      // Black and white: two rows to a line, a block for black.
      {"HalfBlocks", MakeImage(2, {"0101", "0011"}), " ▀▄█\n"},
      {"OddLastRow", MakeImage(2, {"01", "10", "11"}), "▄▀\n▀▀\n"},
      // Greys: a row to a line, two characters to a pixel.
      {"Greys", MakeImage(4, {"0123", "3210"}), "  ░░▓▓██\n██▓▓░░  \n"},
      {"Transparent", MakeImage(4, {".3", "0."}), "··██\n  ··\n"},
      // One plane and a mask: transparent pixels can't be half blocks.
      {"OnePlaneTransparent", MakeImage(2, {"01.."}), "  ██····\n"},
      {"Empty", MakeImage(2, {}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // kPlain writes only characters, with no escape sequences, so the output can go to a file.
    EXPECT_EQ(cli::DrawText(c.image, cli::TextStyle::kPlain), c.expected);
  }
}

TEST(DrawTextTest, DrawsInTerminalColours) {
  // 256-colour palette: 231 white, 248 light grey, 240 dark grey, 16 black.
  struct Case {
    std::string name;
    preview::Image image;
    std::string expected;
  };
  // With four colours, 0 is white, 1 light grey, 2 dark grey and 3 black, and with two colours 0
  // is white and 1 black. A colour is set again only when it changes: in "33" over "33" the second
  // █ needs no new escape. When both pixels share a colour, a full block drawn in the foreground
  // alone is enough. A missing bottom row, or a transparent bottom pixel, leaves the background
  // unset, and a lone top pixel is drawn with ▄ when only the bottom shows. \x1b[49m restores the
  // default background once a column needs none. The final \x1b[0m is written only when a colour
  // was set, so an all-transparent picture is spaces alone.
  const Case cases[] = {
      // Top in the foreground, bottom in the background.
      {"TwoGreys", MakeImage(4, {"1", "2"}), "\x1b[48;5;240m\x1b[38;5;248m▀\x1b[0m\n"},
      {"SameTwice", MakeImage(4, {"33", "33"}), "\x1b[38;5;16m██\x1b[0m\n"},
      {"OnePlane", MakeImage(2, {"01"}), "\x1b[38;5;231m▀\x1b[38;5;16m▀\x1b[0m\n"},
      // Transparent pixels leave the terminal's background.
      {"TransparentTop", MakeImage(4, {".", "0"}), "\x1b[38;5;231m▄\x1b[0m\n"},
      {"AllTransparent", MakeImage(4, {"..", ".."}), "  \n"},
      {"BackgroundReset", MakeImage(4, {"10", "2."}),
       "\x1b[48;5;240m\x1b[38;5;248m▀\x1b[49m\x1b[38;5;231m▀\x1b[0m\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cli::DrawText(c.image, cli::TextStyle::kColours), c.expected);
  }
}

TEST(LayoutsTextTest, ListsEveryPresetInColumns) {
  // One line per preset, in columns: name, pattern, description.
  const std::string text = cli::LayoutsText();
  EXPECT_TRUE(text.starts_with(
      "gb             0,1/8              Game Boy and Game Boy Color, SNES 2bpp tiles\n"
      "nes            0;1/8              NES and Famicom CHR tiles\n"));
  EXPECT_NE(text.find("\nmaskfirst      m,0                mask and graphic in pairs (ZX "
                      "Spectrum)\n"),
            std::string::npos);
  // Counting line breaks checks that each preset in layouts::kPresets gets exactly one line.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
            std::size(layouts::kPresets));
}

// --array may be given several times, and its values are kept in order as typed, whether names or
// numbers. --each-array is a separate flag. With neither, arrays.all() holds. The arrays command
// reads standard input ("-") when given no FILE.
TEST(ParseArgumentsTest, ReadsTheArraysChosen) {
  const auto convert = Parse({"convert", "--from=nes", "--to=gb", "--array", "tiles",
                              "--array=2", "--each-array", "t.h"});
  const auto* conversion = std::get_if<cli::Conversion>(&convert);
  ASSERT_NE(conversion, nullptr);
  EXPECT_EQ(conversion->arrays.names, (std::vector<std::string>{"tiles", "2"}));
  EXPECT_TRUE(conversion->arrays.each);
  const auto split = Parse({"split", "--array", "pal", "-i", "t.h"});
  EXPECT_EQ(std::get<cli::Conversion>(split).arrays.names, std::vector<std::string>{"pal"});
  EXPECT_TRUE(std::get<cli::Conversion>(Parse({"split"})).arrays.all());
  const auto preview = Parse({"preview", "--each-array", "t.h"});
  EXPECT_TRUE(std::get<cli::Preview>(preview).arrays.each);
  EXPECT_TRUE(std::get<cli::Preview>(preview).arrays.names.empty());
  const auto repaint = Parse({"repaint", "--array", "1", "t.h", "t.png"});
  EXPECT_EQ(std::get<cli::Repainting>(repaint).arrays.names, std::vector<std::string>{"1"});
  const auto arrays = Parse({"arrays", "t.h"});
  ASSERT_TRUE(std::holds_alternative<cli::ShowArrays>(arrays));
  EXPECT_EQ(std::get<cli::ShowArrays>(arrays).input, "t.h");
  EXPECT_EQ(std::get<cli::ShowArrays>(Parse({"arrays"})).input, "-");

  // --array and --each-array belong to convert, split, preview and repaint. An empty --array and a
  // valued --each-array are refused like the other malformed options.
  const std::pair<cli::Invocation, std::string> refused[] = {
      {Parse({"join", "--array", "a"}),
       "'--array' is an option of 'convert', 'split', 'preview' or 'repaint'"},
      {Parse({"encode", "--each-array", "a.png"}),
       "'--each-array' is an option of 'convert', 'split', 'preview' or 'repaint'"},
      {Parse({"split", "--array="}), "--array needs an array's name or number"},
      {Parse({"split", "--each-array=yes"}), "--each-array takes no value"},
      {Parse({"arrays", "a.h", "b.h"}), "too many operands for 'arrays'"},
  };
  for (const auto& [invocation, message] : refused) {
    SCOPED_TRACE(message);
    const auto* usage = std::get_if<cli::UsageError>(&invocation);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->message, message);
  }
}

// Arrays are chosen by name or by number; a name none has is said with the
// names the text has.
TEST(ChooseArraysTest, ByNameOrNumber) {
  // Four arrays in this order: pal, an unnamed one, TILES, and a second pal.
  const std::string_view text =
      "const unsigned char pal[] = {1};\n{0x2};\nTILES[] = {3};\npal[] = {4};";
  // ListArrays finds the arrays and ChooseArrays works from its list, so the test first pins the
  // count it depends on.
  const std::vector<conversions::ListedArray> listed = conversions::ListArrays(text);
  ASSERT_EQ(listed.size(), 4u);
  struct Case {
    std::vector<std::string> names;
    // Indices into listed, from 0, while the names given on the command line number the arrays
    // from 1.
    std::vector<std::size_t> numbers;
    std::string unknown;
  };
  // Appended, as g++ 12 warns wrongly of "..." + a string.
  const auto unknown = [](std::string head) {
    // Completes each refusal with the names the text has, each said once although pal appears
    // twice, and with the range of numbers, 1 to 4.
    return head.append("; its arrays are named 'pal' and 'TILES', and numbered 1 to 4 as "
                       "'spriteconv-cli arrays' lists them");
  };
  // No names chooses every array. A name chooses each array that has it, so "pal" chooses 0 and 3.
  // A number n chooses index n - 1, and leading zeros do not matter. In {"2", "TILES", "0002"},
  // "2" and "0002" both give index 1 and TILES gives index 2, so the result is {1, 2}, in order,
  // with the duplicate dropped. Names match case-sensitively, so "tiles" is unknown. Numbers start
  // at 1, so "0" is refused, as is "5", past the last array. A number too large to hold is refused
  // as written rather than wrapping. Names are quoted, and numbers are not.
  const Case cases[] = {
      {{}, {0, 1, 2, 3}, ""},
      {{"TILES"}, {2}, ""},
      {{"pal"}, {0, 3}, ""},  // a name of two arrays chooses both
      {{"2", "TILES", "0002"}, {1, 2}, ""},
      {{"tiles"}, {}, unknown("t.h has no array 'tiles'")},
      {{"5"}, {}, unknown("t.h has no array 5")},
      {{"0"}, {}, unknown("t.h has no array 0")},
      {{"99999999999999999999999"}, {}, unknown("t.h has no array 99999999999999999999999")},
      {{"a\x1b[2J"}, {}, unknown("t.h has no array 'a\\x1b[2J'")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.empty() ? "none" : c.names.front());
    // false is the each-array flag of the ArrayChoice, and "t.h" is the name that starts the
    // refusal.
    const cli::Choice choice = cli::ChooseArrays(text, listed, {c.names, false}, "t.h");
    EXPECT_EQ(choice.unknown, c.unknown);
    if (c.unknown.empty()) {
      EXPECT_EQ(choice.numbers, c.numbers);
    }
  }
  // When no array has a name, the refusal says so instead of listing names.
  EXPECT_EQ(cli::ChooseArrays("{1};", conversions::ListArrays("{1};"), {{"a"}, false}, "-")
                .unknown,
            "- has no array 'a'; its arrays have no names, and are numbered 1 as "
            "'spriteconv-cli arrays' lists them");
  // An empty text gets a shorter refusal, which has no names or numbers to list.
  EXPECT_EQ(cli::ChooseArrays("", {}, {{"a"}, true}, "<stdin>").unknown,
            "<stdin> has no array 'a': it has none");
  // Many names: the first eight.
  std::string many;
  // Ten arrays named a0 to a9, enough to pass the limit of eight names in a refusal.
  for (int i = 0; i < 10; ++i) many.append("a").append(std::to_string(i)).append("[] = {1};\n");
  EXPECT_EQ(cli::ChooseArrays(many, conversions::ListArrays(many), {{"b"}, false}, "m.h").unknown,
            "m.h has no array 'b'; its arrays are named 'a0', 'a1', 'a2', 'a3', 'a4', 'a5', "
            "'a6', 'a7' and 2 more, and numbered 1 to 10 as 'spriteconv-cli arrays' lists them");
  // ArrayLabel gives an array's name, or "array N" counting from 1 when it has none. Index 1 is
  // the unnamed {0x2}, so "array 2".
  EXPECT_EQ(cli::ArrayLabel(text, listed, 0), "pal");
  EXPECT_EQ(cli::ArrayLabel(text, listed, 1), "array 2");
  // InArray opens a message about one array, with its name quoted or its number.
  EXPECT_EQ(cli::InArray(text, listed, 2), "In array \"TILES\": ");
  EXPECT_EQ(cli::InArray(text, listed, 1), "In array 2: ");
}

TEST(ArraysTextTest, ListsEveryArrayInColumns) {
  EXPECT_EQ(cli::ArraysText("const unsigned\n  char pal[] = {1, 2};\n{0x3};\n"
                            "static uint8_t tiles[] = {W, 4};\n",
                            conversions::ListArrays("const unsigned\n  char pal[] = {1, 2};\n"
                                                    "{0x3};\nstatic uint8_t tiles[] = {W, 4};\n")),
            "1  pal    line 1  const unsigned char  2 values\n"
            "2  -      line 3  -                    1 value\n"
            "3  tiles  line 4  static uint8_t       1 value   refused at 4:27: \"W\" stands among "
            "the numbers of array \"tiles\" and is no number: values are read as written "
            "numbers, not names or expressions, which only the compiler can work out.\n");
  // Assembler data is listed the same way, with the directive (.byte, db) in the declaration
  // column and a label as the name.
  const std::string_view assembler = "\t.byte 1\nTiles:\n\tdb $3C,$42\n";
  EXPECT_EQ(cli::ArraysText(assembler, conversions::ListArrays(assembler)),
            "1  -      line 1  .byte  1 value\n"
            "2  Tiles  line 2  db     2 values\n");
  EXPECT_EQ(cli::ArraysText("", {}), "");
}

// Each array converted on its own, whatever its conversion does to its
// length, and the bytes between the arrays as they were; from its own bytes
// where they read alone as in the text, else from the whole text.
TEST(EachArrayTest, TakesEachArrayFromItsOwnConversion) {
  // numbers are the arrays chosen, as indices from 0, and expected is the whole text after each of
  // them has been split. alone tells, for each chosen array, whether it was read from its own
  // bytes.
  struct Case {
    std::string name;
    std::string_view text;
    std::vector<std::size_t> numbers;
    std::string expected;
    std::vector<bool> alone;
  };
  const Case cases[] = {
      {"C", "a[] = {0x12};\n/* b */\nb[] = {0x3456, 0x78};\nc[] = {0x9a};", {0, 1, 2},
       "a[] = {0x1,0x2};\n/* b */\nb[] = {0x34, 0x56, 0x7, 0x8};\nc[] = {0x9,0xa};",
       {true, true, true}},
      {"one of them", "a[] = {0x12};\n/* b */\nb[] = {0x3456, 0x78};\nc[] = {0x9a};", {1},
       "a[] = {0x12};\n/* b */\nb[] = {0x34, 0x56, 0x7, 0x8};\nc[] = {0x9a};", {true}},
      {"assembler", "\tdb $12\nB:\n\tDW $3456\n\t.word $789a\n", {0, 1},
       "\tdb $1,$2\nB:\n\tDW $34,$56\n\t.word $78,$9a\n", {true, true}},
      {"the first in column 1", "db $12\nB:\n\tdb $34\n", {0, 1},
       "db $1,$2\nB:\n\tdb $3,$4\n", {true, true}},
      {"none", "a[] = {0x12};", {}, "a[] = {0x12};", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<conversions::ListedArray> listed = conversions::ListArrays(c.text);
    // ArraysApart cuts the text into the chosen arrays and the bytes between them, and decides for
    // each array whether it reads alone as it does in the whole text.
    const cli::ArraysApart apart(c.text, listed, c.numbers);
    std::vector<bool> alone;
    for (std::size_t i = 0; i < apart.size(); ++i) alone.push_back(apart.alone(i));
    EXPECT_EQ(alone, c.alone);
    std::vector<std::size_t> converted;
    // The callback gets each chosen array's number, a text, and the arrays to convert in it. It
    // returns that text converted, and EachArray joins the results with the untouched bytes.
    EXPECT_EQ(cli::EachArray(apart,
                             [&](std::size_t k, std::string_view text,
                                 const conversions::ArrayChoice& arrays) {
                               converted.push_back(k);
                               return layouts::Split(text, arrays);
                             }),
              c.expected);
    // The callback runs once per chosen array, in the order of numbers.
    EXPECT_EQ(converted, c.numbers);
  }
  // Where an array chosen is refused, each is read from the whole text.
  {
    const std::string_view refused = "a[] = {0x12};\nb[] = {W};";
    const std::vector<conversions::ListedArray> both = conversions::ListArrays(refused);
    // b's value W is refused, so when b is chosen, a is not read alone either. With a chosen
    // alone, it is.
    EXPECT_FALSE(cli::ArraysApart(refused, both, {0, 1}).alone(0));
    EXPECT_TRUE(cli::ArraysApart(refused, both, {0}).alone(0));
  }
  // A refusal is the whole text's, at its place there.
  const std::string_view text = "a[] = {0x12};\nb[] = {0x345};";
  const std::vector<conversions::ListedArray> listed = conversions::ListArrays(text);
  // b's array reads alone, and the refusal comes from Split itself, over the odd three digits of
  // 0x345.
  const cli::ArraysApart apart(text, listed, {0, 1});
  EXPECT_TRUE(apart.alone(1));
  try {
    cli::EachArray(apart, [](std::size_t, std::string_view part, const conversions::ArrayChoice& arrays) {
      return layouts::Split(part, arrays);
    });
    // Reached only if EachArray returns without throwing.
    ADD_FAILURE() << "split";
  } catch (const conversions::ConversionError& error) {
    EXPECT_EQ(std::string_view(error.what()),
              "Value 1 (0x345) has 3 digits, an odd number, so it can't be split into two "
              "values of equal width.");
    // The place is in the whole text, not in b's own bytes. "a[] = {0x12};\n" takes bytes 0 to 13
    // and "b[] = {" takes 14 to 20, so 0x345 runs from 21 up to 26.
    EXPECT_EQ(error.place(), (Place{Input::kText, 21, 26}));
  }
}

TEST(RefusalSentenceTest, PointsToTheOptionsThatChooseArrays) {
  const std::string_view text =
      "const unsigned char a[] = {0x01,0x02};\nconst unsigned short b[] = {0x0304,0x0506};\n";
  try {
    // Converting from interleaved2 to planar2 moves values between the two arrays, which have
    // different element types, so the conversion refuses.
    layouts::Convert(text, layouts::Parse("interleaved2"), layouts::Parse("planar2"));
    ADD_FAILURE() << "converted";
  } catch (const conversions::ConversionError& error) {
    // When values would move between arrays, RefusalSentence adds the options that convert one
    // array at a time.
    EXPECT_EQ(cli::RefusalSentence(error),
              "Value 3 (0x0304) of array \"b\" (line 2, const unsigned short) would move into "
              "array \"a\" (line 1, const unsigned char), whose element type differs; convert "
              "each array on its own, or only arrays of one element type (--each-array, "
              "--array NAME).");
  }
  // Two lines of one array: no option helps.
  try {
    // Here the values would move between two lines of the one array A, so choosing arrays cannot
    // help.
    layouts::Convert("A:\n .byte 1,2\n .word 3,4\n", layouts::Parse("planar2"),
                     layouts::Parse("interleaved2"));
    ADD_FAILURE() << "converted";
  } catch (const conversions::ConversionError& error) {
    EXPECT_EQ(cli::RefusalSentence(error), error.what());
  }
  // An error with no place is passed through unchanged.
  EXPECT_EQ(cli::RefusalSentence(conversions::ConversionError("Why.", {})), "Why.");
}

TEST(StackedTest, PicturesOneBelowTheOther) {
  // A 4 by 1 picture, then a 2 by 2 one.
  const preview::Image images[] = {MakeImage(4, {"0123"}), MakeImage(4, {"33", "22"})};
  // Stacked puts the pictures one below another, left-aligned, with kArrayGap rows between them.
  // The stack is as wide as the widest picture, and every pixel no picture covers is transparent.
  const preview::Image all = cli::Stacked(images);
  EXPECT_EQ(all.width, 4u);
  EXPECT_EQ(all.height, 1 + cli::kArrayGap + 2);
  EXPECT_EQ(all.colours, 4);
  std::vector<preview::Pixel> expected(all.width * all.height, preview::kTransparent);
  // The first row holds the first picture's indices 0 to 3.
  for (int x = 0; x < 4; ++x) expected[static_cast<std::size_t>(x)] = static_cast<preview::Pixel>(x);
  // The second picture starts after 1 row and the gap, and each row is 4 pixels, so this is the
  // index of its top-left pixel.
  const std::size_t second = (1 + cli::kArrayGap) * 4;
  expected[second] = expected[second + 1] = 3;
  // One row down is 4 pixels on; the second picture covers only the first 2 columns.
  expected[second + 4] = expected[second + 5] = 2;
  EXPECT_EQ(all.pixels, expected);
  const std::pair<std::size_t, std::size_t> sizes[] = {{4, 1}, {2, 2}, {6, 3}};
  // StackOf gives the size and the top row of each picture from their (width, height) pairs alone.
  // Widths 4, 2 and 6 give 6, and the heights sum to 1 + 2 + 3 = 6, plus 2 gaps. Each top is the
  // sum of the heights above it plus one gap per picture above it.
  const cli::Stack stack = cli::StackOf(sizes);
  EXPECT_EQ(stack.width, 6u);
  EXPECT_EQ(stack.height, 6 + 2 * cli::kArrayGap);
  EXPECT_EQ(stack.tops, (std::vector<std::size_t>{0, 1 + cli::kArrayGap, 3 + 2 * cli::kArrayGap}));
}

TEST(LineBreakAfterTest, AddsOneWhereMissing) {
  // LineBreakAfter returns "\n" for text that does not end with a line break, the empty text
  // included, and "" for text ending in LF or CR LF.
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,"), "\n");
  EXPECT_EQ(cli::LineBreakAfter(""), "\n");
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,\n"), "");
  EXPECT_EQ(cli::LineBreakAfter("0xabcd,\r\n"), "");
}

}  // namespace
