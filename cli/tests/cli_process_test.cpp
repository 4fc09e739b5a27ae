// Runs the built spriteconv-cli (its path is the first argument after the
// test framework's own) on a table of cases, each in a directory of its own
// that holds the case's files, with the case's text on standard input through
// a pipe, and checks standard output, standard error and the exit status.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "conversions/conversions.h"
#include "layout_sentences.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_program;  // absolute path of spriteconv-cli

// An expectation on an output stream: all of it, or how it starts.
struct Text {
  std::string text;
  bool whole = true;
};
Text Exactly(std::string text) { return {std::move(text), true}; }
Text StartingWith(std::string text) { return {std::move(text), false}; }

// Compares without printing megabytes: shows where the texts part.
testing::AssertionResult Matches(const std::string& actual, const Text& expected) {
  const std::string_view want = expected.text;
  const std::string_view got =
      expected.whole ? std::string_view(actual)
                     : std::string_view(actual).substr(0, want.size());
  if (got == want) return testing::AssertionSuccess();
  const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
  const std::size_t at = static_cast<std::size_t>(mismatch.first - got.begin());
  const std::size_t from = at < 40 ? 0 : at - 40;
  auto excerpt = [from](std::string_view s) {
    return testing::PrintToString(std::string(s.substr(std::min(from, s.size()), 120)));
  };
  return testing::AssertionFailure()
         << (expected.whole ? "differs" : "does not start as expected")
         << " at byte " << at << " (length " << actual.size() << ", expected "
         << want.size() << ")\n  actual:   " << excerpt(got)
         << "\n  expected: " << excerpt(want);
}

struct Case {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
  std::string input;                                       // standard input
  int status;
  Text out;
  Text err;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

struct Outcome {
  int status = -1;  // exit status, or -1 when the program did not exit
  int signal = 0;   // the signal that ended the program, if one did
  std::string out;
  std::string err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  ASSERT_TRUE(out.flush()) << path;
}

// Where the program's standard output goes.
struct Stdout {
  std::string path;          // a file or device; empty: a file that is read back
  bool closed_pipe = false;  // a pipe whose reading end is already closed
};
Stdout ToPath(std::string path) { return {std::move(path), false}; }
Stdout ToClosedPipe() { return {{}, true}; }

// Runs spriteconv-cli in `dir` with `args`, feeding `input` through a pipe.
// The program inherits this test's ignored SIGPIPE unless `default_sigpipe`.
Outcome RunProgram(const fs::path& dir, const std::vector<std::string>& args,
                   std::string_view input, const Stdout& to = {},
                   bool default_sigpipe = false) {
  Outcome outcome;
  const std::string out_path = to.path.empty() ? (dir / ".stdout").string() : to.path;
  const std::string err_path = (dir / ".stderr").string();

  int in_fds[2];
  int out_fds[2] = {-1, -1};
  if (pipe2(in_fds, O_CLOEXEC) != 0 || (to.closed_pipe && pipe2(out_fds, O_CLOEXEC) != 0)) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return outcome;
  }
  if (to.closed_pipe) close(out_fds[0]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_adddup2(&actions, in_fds[0], STDIN_FILENO);
  if (to.closed_pipe) {
    posix_spawn_file_actions_adddup2(&actions, out_fds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (default_sigpipe) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }

  std::vector<char*> argv{g_program.data()};
  std::vector<std::string> copies = args;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid;
  const int spawned = posix_spawn(&pid, g_program.c_str(), &actions, &attributes,
                                  argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(in_fds[0]);
  if (to.closed_pipe) close(out_fds[1]);
  if (spawned != 0) {
    close(in_fds[1]);
    ADD_FAILURE() << "spawn " << g_program << ": " << std::strerror(spawned);
    return outcome;
  }
  // The program may stop reading early (a usage error): EPIPE then ends this.
  while (!input.empty()) {
    const ssize_t put = write(in_fds[1], input.data(), input.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) break;
    input.remove_prefix(static_cast<std::size_t>(put));
  }
  close(in_fds[1]);

  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(wait_status)) outcome.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) outcome.signal = WTERMSIG(wait_status);
  if (to.path.empty() && !to.closed_pipe) outcome.out = ReadFile(out_path);
  outcome.err = ReadFile(err_path);
  return outcome;
}

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "spriteconv-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

// What the program says about input that `convert` (a conversion or a
// preview) refuses: the place, given here by hand as FILE:LINE:COLUMN, and
// the library's sentence.
std::string Refusal(const std::string& where, const std::function<void()>& convert) {
  try {
    convert();
  } catch (const conversions::ConversionError& error) {  // PreviewError too
    return where + ": " + error.what() + "\n";
  }
  ADD_FAILURE() << "the conversion was expected to refuse its input";
  return {};
}

std::string Repeat(std::string_view piece, std::size_t times, std::string_view glue) {
  std::string out;
  out.reserve((piece.size() + glue.size()) * times);
  for (std::size_t i = 0; i < times; ++i) {
    if (i > 0) out.append(glue);
    out.append(piece);
  }
  return out;
}

// Joins texts; long texts are built with it rather than with +.
std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// An 8 x 8 tile of 2 bits per pixel, each row stored low plane first: the
// well-known worked example of that format.
const std::string kTile =
    "tile[] = {\n"
    "  0x3C,0x7E,0x42,0x42,0x42,0x42,0x42,0x42,\n"
    "  0x7E,0x5E,0x7E,0x0A,0x7C,0x56,0x38,0x7C\n"
    "};\n";
// Two NES tiles as a tile exporter writes them: CR LF line ends, upper-case
// digits, a comment over each tile. Lines 3 and 6 hold the second plane.
const std::string kNesTiles =
    "const unsigned char tiles[] = {\r\n"
    "  /* Tile 0x00 */\r\n"
    "  0x3C,0x66,0xC3,0xC3,0xFF,0xC3,0xC3,0x00,\r\n"
    "  0x00,0x3C,0x66,0x66,0x7E,0x66,0x66,0x00,\r\n"
    "  /* Tile 0x01 */\r\n"
    "  0xFE,0xC3,0xC3,0xFE,0xC3,0xC3,0xFE,0x00,\r\n"
    "  0x00,0x7C,0x66,0x7C,0x66,0x66,0x7C,0x00,\r\n"
    "};\r\n";
const std::string kUsageStart = "Usage: spriteconv-cli join [OPTIONS] [FILE]\n";
const std::string kNoFile = std::strerror(ENOENT);

// What "convert" writes: the library's result and the line break after.
std::string Convert(std::string_view text, std::string_view from, std::string_view to) {
  std::string result = layouts::Convert(text, layouts::Parse(from), layouts::Parse(to));
  if (!result.ends_with('\n')) result += '\n';
  return result;
}

Case UsageCase(std::string name, std::vector<std::string> args, const std::string& message) {
  return {std::move(name), std::move(args), {}, "", 2, Exactly(""),
          StartingWith("spriteconv-cli: " + message + "\n" + kUsageStart)};
}

std::vector<Case> Cases() {
  const std::string sprite = "layer1[] = {0xab,0xcd,0x12,0x34};";
  const std::string planes = "{0xab,0xcd};{0x12,0x34};";
  const std::string mask = "{0xf0,0x0f};";
  const std::string triplets = "0xab,0x12,0xf0,0xcd,0x34,0x0f,\n";
  // Each with an empty value ("0x") where the comment says.
  const std::string tiles =  // line 4, column 12
      "tiles[] = {\r\n  0xab, 0xcd,\r  0x34, 0x56,\n  /* é日 */ 0x, 0x12\r\n};\r\n";
  const std::string bad_mask = "mask[] = {\n  0xf0, 0x\n};\n";  // line 2, column 9
  const std::string bad_planes = "{0xab,\n0xcd};{0x12,0x};";    // line 2, column 13

  // Several MiB each, made here rather than kept in the source tree.
  constexpr std::size_t kPairs = 600'000;  // about 6 MiB of byte values
  const std::string big_sprite = Concat({"big[] = {", Repeat("0xab,0xcd", kPairs, ","), "};\n"});
  const std::string big_joined = Concat({"big[] = {", Repeat("0xabcd", kPairs, ","), "};\n"});
  const std::string big_planes = Concat({"{", Repeat("0xaa", kPairs, ","), "};\n{",
                                         Repeat("0xbb", kPairs, ","), "};\n"});
  const std::string big_mask = Concat({"{", Repeat("0xcc", kPairs, ","), "};\n"});
  const std::string big_triplets = Concat({Repeat("0xaa,0xbb,0xcc", kPairs, ","), ",\n"});

  return {
      // Each command on a file and on standard input.
      {"JoinFile", {"join", "sprite.h"}, {{"sprite.h", sprite}}, "", 0,
       Exactly("layer1[] = {0xabcd,0x1234};\n"), Exactly("")},
      {"JoinStdinKeepsItsOwnLineBreak", {"join"}, {}, "0xab, 0xcd,0x12,0x34,\n", 0,
       Exactly("0xabcd,0x1234,\n"), Exactly("")},
      {"JoinDashIsStdin", {"join", "-"}, {}, "0xab,0xcd", 0, Exactly("0xabcd\n"), Exactly("")},
      {"InterleaveFile", {"interleave", "planes.h"},
       {{"planes.h", "layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};"}}, "", 0,
       Exactly("0xabcd,0x1234,0xefgh,0x5678,\n"), Exactly("")},
      {"InterleaveStdin", {"interleave"}, {}, planes + "\r\n", 0,
       Exactly("0xab,0x12,0xcd,0x34,\n"), Exactly("")},
      {"InterleaveNoValuesGivesAnEmptyLine", {"interleave", "-"}, {}, "no values", 0,
       Exactly("\n"), Exactly("")},
      {"OperandAfterDoubleDash", {"join", "--", "-x.h"}, {{"-x.h", "0xab,0xcd"}}, "", 0,
       Exactly("0xabcd\n"), Exactly("")},

      // The mask member.
      {"MaskFiles", {"interleave", "planes.h", "mask.h"},
       {{"planes.h", planes}, {"mask.h", mask}}, "", 0, Exactly(triplets), Exactly("")},
      {"MaskFromStdin", {"interleave", "planes.h", "-"}, {{"planes.h", planes}}, mask + "\n", 0,
       Exactly(triplets), Exactly("")},
      {"LayersFromStdinWithMaskFile", {"interleave", "-", "mask.h"}, {{"mask.h", mask}}, planes,
       0, Exactly(triplets), Exactly("")},

      // Line breaks, byte-order marks and bytes that are not UTF-8.
      {"JoinKeepsCrLfLines", {"join", "sprite.h"},
       {{"sprite.h", "layer1[] = {\r\n  0xab,0xcd,\r\n  0x12,0x34\r\n};\r\n"}}, "", 0,
       Exactly("layer1[] = {\r\n  0xabcd,\r\n  0x1234\r\n};\r\n"), Exactly("")},
      {"InterleaveCrLfLines", {"interleave", "planes.h"},
       {{"planes.h", "{\r\n0xab,\r\n0xcd\r\n};{\r\n0x12,\r\n0x34\r\n};\r\n"}}, "", 0,
       Exactly("0xab,\r\n0x12,\r\n0xcd\r\n,0x34\r\n,\n"), Exactly("")},
      {"ByteOrderMarkSkippedOnStdin", {"join"}, {}, std::string(kBom) + sprite, 0,
       Exactly("layer1[] = {0xabcd,0x1234};\n"), Exactly("")},
      {"ByteOrderMarkSkippedInLayersFile", {"interleave", "planes.h", "mask.h"},
       {{"planes.h", std::string(kBom) + planes}, {"mask.h", std::string(kBom) + mask}}, "", 0,
       Exactly(triplets), Exactly("")},
      {"BytesPassThrough", {"join", "raw.h"},
       {{"raw.h", std::string("\0\xff\xc3{", 4) + "0xab,0xcd"}}, "", 0,
       Exactly(std::string("\0\xff\xc3{", 4) + "0xabcd\n"), Exactly("")},

      // Refused input: FILE:LINE:COLUMN and the sentence on standard error,
      // nothing on standard output.
      {"JoinRefusesOddCount", {"join", "sprite.h"}, {{"sprite.h", "{0xab,0xcd,0x12};"}}, "", 1,
       Exactly(""),
       Exactly(Refusal("sprite.h:1:12", [] { conversions::JoinBytePairs("{0xab,0xcd,0x12};"); }))},
      {"JoinRefusesEmptyValueOnStdin", {"join"}, {}, "0xab,0x", 1, Exactly(""),
       Exactly(Refusal("<stdin>:1:6", [] { conversions::JoinBytePairs("0xab,0x"); }))},
      {"InterleaveRefusesUnequalPlanes", {"interleave", "planes.h"},
       {{"planes.h", "{0xab,0xcd};{0x12};"}}, "", 1, Exactly(""),
       Exactly(Refusal("planes.h:1:7",
                       [] { conversions::InterleavePlanes("{0xab,0xcd};{0x12};"); }))},
      {"InterleaveRefusesShortMask", {"interleave", "planes.h", "-"}, {{"planes.h", planes}},
       "{0xf0};", 1, Exactly(""),
       // Where the mask's missing value would follow, behind its last one.
       Exactly(Refusal("<stdin>:1:6", [&] { conversions::InterleavePlanes(planes, "{0xf0};"); }))},

      // The place of a refusal counts lines ended by CR LF, CR or LF, and
      // columns in characters; a byte-order mark is no column.
      {"RefusalPlaceInFile", {"join", "tiles.h"}, {{"tiles.h", std::string(kBom) + tiles}}, "", 1,
       Exactly(""), Exactly(Refusal("tiles.h:4:12", [&] { conversions::JoinBytePairs(tiles); }))},
      {"RefusalPlaceOnStdin", {"join"}, {}, tiles, 1, Exactly(""),
       Exactly(Refusal("<stdin>:4:12", [&] { conversions::JoinBytePairs(tiles); }))},
      {"RefusalPlaceInMaskFile", {"interleave", "planes.h", "mask.h"},
       {{"planes.h", planes}, {"mask.h", std::string(kBom) + bad_mask}}, "", 1, Exactly(""),
       Exactly(Refusal("mask.h:2:9", [&] { conversions::InterleavePlanes(planes, bad_mask); }))},
      {"RefusalPlaceInMaskOnStdin", {"interleave", "planes.h", "-"}, {{"planes.h", planes}},
       bad_mask, 1, Exactly(""),
       Exactly(Refusal("<stdin>:2:9", [&] { conversions::InterleavePlanes(planes, bad_mask); }))},
      {"RefusalPlaceInLayersOnStdinWithMaskFile", {"interleave", "-", "mask.h"},
       {{"mask.h", mask}}, bad_planes, 1, Exactly(""),
       Exactly(Refusal("<stdin>:2:13", [&] { conversions::InterleavePlanes(bad_planes, mask); }))},

      // Inputs that can't be read.
      {"MissingFile", {"join", "missing.h"}, {}, "", 1, Exactly(""),
       Exactly("spriteconv-cli: missing.h: " + kNoFile + "\n")},
      {"MissingMaskFile", {"interleave", "-", "missing.h"}, {}, planes, 1, Exactly(""),
       Exactly("spriteconv-cli: missing.h: " + kNoFile + "\n")},
      {"DirectoryAsFile", {"join", "."}, {}, "", 1, Exactly(""),
       Exactly(std::string("spriteconv-cli: .: ") + std::strerror(EISDIR) + "\n")},

      // The preview in plain text (standard output is a file here).
      {"PreviewTwoPlanes", {"preview", "--planes", "2", "tile.h"}, {{"tile.h", kTile}}, "", 0,
       Exactly("  ▓▓████████▓▓  \n"
               "  ██        ██  \n"
               "  ██        ██  \n"
               "  ██        ██  \n"
               "  ██░░████████  \n"
               "  ░░░░░░██░░██  \n"
               "  ██░░██░░██▓▓  \n"
               "  ▓▓██████▓▓    \n"),
       Exactly("")},
      {"PreviewOnePlaneOnStdin", {"preview", "--width=2"}, {}, "{0x3c,0x81,0x42,0x42};\n", 0,
       Exactly(" ▄▀▀▀▀▄ ▀▄    ▄▀\n"), Exactly("")},  // two values to a row
      {"PreviewRefusesOnStdin", {"preview"}, {}, std::string(kBom) + "t[] = {\n 0xab,0xzz};", 1,
       Exactly(""),
       Exactly(Refusal("<stdin>:2:7", [] {
         preview::Draw("t[] = {\n 0xab,0xzz};", preview::PlanesLayout(1));
       }))},
      {"PreviewRefusesAShortRow", {"preview", "--planes", "3", "--width", "2", "tile.h"},
       {{"tile.h", "0xab,0xcd,0xef,\n0x12,0x34,0x56,\n0x78,0x9a,0xbc"}}, "", 1, Exactly(""),
       Exactly(Refusal("tile.h:3:1", [] {
         preview::Draw("0xab,0xcd,0xef,\n0x12,0x34,0x56,\n0x78,0x9a,0xbc",
                       preview::PlanesLayout(3), {.width = 2});
       }))},
      {"PreviewCantWritePng", {"preview", "-o", "missing/tile.png", "tile.h"},
       {{"tile.h", kTile}}, "", 1, Exactly(""),
       Exactly("spriteconv-cli: missing/tile.png: " + kNoFile + "\n")},
      {"PreviewPngTooLarge", {"preview", "--width=65536", "-o", "t.png", "--scale=64", "-"}, {},
       Repeat("0xab", 65536, ","), 1, Exactly(""),
       StartingWith("spriteconv-cli: A PNG of 33554432 x 64 pixels is too large")},

      // Usage errors, --help and --version.
      UsageCase("NoCommand", {}, "no command given"),
      UsageCase("UnknownCommand", {"splice", "sprite.h"}, "unknown command 'splice'"),
      UsageCase("UnknownOption", {"join", "--frobnicate"}, "unknown option '--frobnicate'"),
      UsageCase("JoinTooManyOperands", {"join", "a.h", "b.h"},
                "'join' takes one FILE, as the results of several would run together on "
                "standard output; with -i, each FILE is rewritten in place"),
      UsageCase("InterleaveTooManyOperands", {"interleave", "a.h", "b.h", "c.h"},
                "too many operands for 'interleave'"),
      UsageCase("PreviewPlanes", {"preview", "--planes", "4", "tile.h"},
                "--planes must be 1, 2 or 3, not '4'"),
      UsageCase("PreviewBitsOfTenDigits", {"preview", "--bits", "4294967304", "tile.h"},
                "--bits must be a number from 1 to 64, not '4294967304'"),
      UsageCase("PreviewEmptyMaskWord", {"preview", "--mask=", "tile.h"},
                "--mask must be 'transparent' or 'opaque', not ''"),
      UsageCase("PreviewOptionOfJoin", {"join", "--lsb-first"},
                "'--lsb-first' is an option of 'preview', 'encode' or 'repaint'"),
      UsageCase("StdinTwice", {"interleave", "-", "-"},
                "only one input can be read from standard input"),
      UsageCase("PreviewLayoutAndPlanes", {"preview", "--layout", "gb", "--planes", "2"},
                "--layout and --planes can't be given together"),
      UsageCase("PreviewUnknownLayout", {"preview", "--layout", "gbc", "tiles.h"},
                LayoutSentence("gbc")),
      UsageCase("ConvertNoLayout", {"convert", "--from", "0,1/x", "--to", "gb"},
                LayoutSentence("0,1/x")),
      UsageCase("ConvertDifferentPlanes", {"convert", "--from", "nes", "--to", "snes4", "t.h"},
                PlanesSentence("nes", "snes4")),
      UsageCase("ConvertWithoutTo", {"convert", "--from", "nes"},
                "convert needs --from and --to"),
      UsageCase("SplitTooManyOperands", {"split", "a.h", "b.h"},
                "'split' takes one FILE, as the results of several would run together on "
                "standard output; with -i, each FILE is rewritten in place"),
      {"Help", {"--help"}, {}, "", 0, StartingWith(kUsageStart), Exactly("")},
      {"HelpAfterCommand", {"join", "-h"}, {}, "", 0, StartingWith(kUsageStart), Exactly("")},
      {"Version", {"--version"}, {}, "", 0,
       Exactly(std::string("spriteconv-cli ") + SPRITECONV_VERSION + "\n"), Exactly("")},

      // Layouts: convert, split and the list of names.
      {"ConvertFile", {"convert", "--from", "nes", "--to", "gb", "tiles.h"},
       {{"tiles.h", kNesTiles}}, "", 0, Exactly(Convert(kNesTiles, "nes", "gb")), Exactly("")},
      {"ConvertStdinBack", {"convert", "--from=gb", "--to=nes"}, {},
       Convert(kNesTiles, "nes", "gb"), 0, Exactly(kNesTiles), Exactly("")},
      {"ConvertNoValues", {"convert", "--from=nes", "--to=gb"}, {}, "none here", 0,
       Exactly("none here\n"), Exactly("")},
      {"ConvertRefusesAPartTile", {"convert", "--from", "nes", "--to", "gb", "tiles.h"},
       {{"tiles.h", std::string(kBom) + "{0x1,\n0x2};"}}, "", 1, Exactly(""),
       Exactly(Refusal("tiles.h:1:2", [] {
         layouts::Convert("{0x1,\n0x2};", layouts::Parse("nes"), layouts::Parse("gb"));
       }))},
      {"ConvertMovesAnUpperCaseX", {"convert", "--from", "planar2", "--to", "interleaved2"},
       {}, "{0xab,0xcd,\r\n0XEF,0x12};", 0, Exactly("{0xab,0XEF,\r\n0xcd,0x12};\n"),
       Exactly("")},
      {"ConvertRefusesANumberTooLarge", {"convert", "--from", "planar2", "--to", "interleaved2"},
       {}, "Tiles:\r\n\t.byte $ab,$cd\r\n\t.byte 256,$12\r\n", 1, Exactly(""),
       Exactly(Refusal("<stdin>:3:8", [] {
         layouts::Convert("Tiles:\r\n\t.byte $ab,$cd\r\n\t.byte 256,$12\r\n",
                          layouts::Parse("planar2"), layouts::Parse("interleaved2"));
       }))},
      {"SplitFile", {"split", "words.h"}, {{"words.h", "w[] = {0xABCD, 0x1234};\r\n"}}, "", 0,
       Exactly("w[] = {0xAB, 0xCD, 0x12, 0x34};\r\n"), Exactly("")},
      {"SplitStdin", {"split"}, {}, "0xabcd,0x1234", 0, Exactly("0xab,0xcd,0x12,0x34\n"),
       Exactly("")},
      {"SplitRefusesAnOddValue", {"split", "-"}, {}, "{0xabcd,\n  0xabc};", 1, Exactly(""),
       Exactly(Refusal("<stdin>:2:3", [] { layouts::Split("{0xabcd,\n  0xabc};"); }))},
      {"Layouts", {"layouts"}, {}, "", 0,
       StartingWith("gb             0,1/8              Game Boy and Game Boy Color, SNES 2bpp "
                    "tiles\nnes            0;1/8              NES and Famicom CHR tiles\n"),
       Exactly("")},
      {"PreviewNesTiles", {"preview", "--layout", "nes", "tiles.h"}, {{"tiles.h", kNesTiles}}, "",
       0,
       Exactly("    ░░░░░░░░    ░░░░░░░░░░░░░░  \n"
               "  ░░██▓▓▓▓██░░  ░░██▓▓▓▓▓▓▓▓░░░░\n"
               "░░██▓▓    ▓▓██░░░░██▓▓    ▓▓██░░\n"
               "░░██▓▓    ▓▓██░░░░██████████░░  \n"
               "░░████████████░░░░██▓▓    ▓▓██░░\n"
               "░░██▓▓    ▓▓██░░░░██▓▓    ▓▓██░░\n"
               "░░██▓▓    ▓▓██░░░░██████████░░  \n"
               "                                \n"),
       Exactly("")},
      {"PreviewRefusesAPartTile", {"preview", "--layout", "gb", "tiles.h"},
       {{"tiles.h", "0x1,0x2,\n0x3"}}, "", 1, Exactly(""),
       Exactly(Refusal("tiles.h:1:1", [] {
         preview::Draw("0x1,0x2,\n0x3", layouts::Parse("gb"));
       }))},
      {"PreviewRefusesAShortRowOfTiles", {"preview", "--layout", "nes", "--width", "4", "-"}, {},
       kNesTiles + kNesTiles + kNesTiles, 1, Exactly(""),
       Exactly(Refusal("<stdin>:19:3", [] {
         preview::Draw(kNesTiles + kNesTiles + kNesTiles, layouts::Parse("nes"), {.width = 4});
       }))},

      // Large inputs.
      {"LargeJoinOnStdin", {"join"}, {}, big_sprite, 0, Exactly(big_joined), Exactly("")},
      {"LargeMaskFiles", {"interleave", "planes.h", "mask.h"},
       {{"planes.h", big_planes}, {"mask.h", big_mask}}, "", 0, Exactly(big_triplets),
       Exactly("")},
  };
}

class CliCaseTest : public CliTest, public testing::WithParamInterface<Case> {};

TEST_P(CliCaseTest, Runs) {
  const Case& c = GetParam();
  for (const auto& [name, content] : c.files) WriteFile(dir_ / name, content);
  const Outcome outcome = RunProgram(dir_, c.args, c.input);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_TRUE(Matches(outcome.out, c.out)) << "standard output";
  EXPECT_TRUE(Matches(outcome.err, c.err)) << "standard error";
}

INSTANTIATE_TEST_SUITE_P(Table, CliCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A result that can't be written is a failure, not a success.
TEST_F(CliTest, FullStandardOutputFails) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  WriteFile(dir_ / "sprite.h", "0xab,0xcd");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"join", "sprite.h"}, std::vector<std::string>{"--version"}}) {
    const Outcome outcome = RunProgram(dir_, args, "", ToPath("/dev/full"));
    EXPECT_EQ(outcome.status, 1) << args[0];
    EXPECT_EQ(outcome.err,
              std::string("spriteconv-cli: standard output: ") + std::strerror(ENOSPC) + "\n");
  }
}

// Standard input may be a file that someone has read part of already: the
// program reads from where the file stands, as cat would.
TEST_F(CliTest, StandardInputFromTheMiddleOfAFile) {
  // More than a page in front, so that the rest starts off a page boundary.
  WriteFile(dir_ / "in.h", std::string(4999, 'x') + "\n" + "0xab,0xcd\n");
  const std::string command = "cd '" + dir_.string() +
                              "' && { dd bs=5000 count=1 of=/dev/null 2>/dev/null; exec '" +
                              g_program + "' join > out.txt; } < in.h";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "0xabcd\n");
}

// The conversions' fixture files, written the way real tools write them,
// through the program: each result as the library gives it (with the line
// break the program adds), each refusal at its place in the file.
TEST_F(CliTest, Fixtures) {
  struct FixtureCase {
    std::vector<std::string> args;  // the fixture's name last
    std::string expected;           // the fixture holding the result, or
    std::string where;              // FILE:LINE:COLUMN of the refusal
  };
  const FixtureCase cases[] = {
      {{"join", "tiles_crlf.h"}, "tiles_crlf.joined.h", ""},
      {{"join", "xxd.h"}, "xxd.joined.h", ""},
      {{"join", "bitmap_art.h"}, "bitmap_art.joined.h", ""},
      {{"interleave", "drum_pair.h"}, "drum_pair.interleaved.txt", ""},
      {{"join", "epaper_upper.h"}, "", "epaper_upper.h:2:1"},
      {{"interleave", "epaper_upper.h"}, "", "epaper_upper.h:2:1"},
  };
  const fs::path fixtures = SPRITECONV_FIXTURES;
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const std::string text = ReadFile(fixtures / c.args[1]);
    ASSERT_FALSE(text.empty());
    WriteFile(dir_ / c.args[1], text);
    const Outcome outcome = RunProgram(dir_, c.args, "");
    if (c.where.empty()) {
      std::string expected = ReadFile(fixtures / c.expected);
      if (!expected.ends_with('\n')) expected += '\n';
      EXPECT_EQ(outcome.status, 0);
      EXPECT_TRUE(Matches(outcome.out, Exactly(expected)));
      EXPECT_EQ(outcome.err, "");
    } else {
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.out, "");
      EXPECT_TRUE(outcome.err.starts_with(c.where + ": ")) << outcome.err;
    }
  }
}

// A PNG file read back with libpng as 8-bit RGBA.
struct Png {
  std::size_t width = 0;
  std::size_t height = 0;
  std::vector<std::uint8_t> rgba;
};

bool ReadPng(const std::string& bytes, Png& png) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    ADD_FAILURE() << "not a PNG: " << image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  png.width = image.width;
  png.height = image.height;
  png.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, png.rgba.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
    return false;
  }
  return true;
}

// The preview as a PNG file, read back pixel by pixel.
TEST_F(CliTest, PreviewWritesPng) {
  struct PngCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;                    // standard input
    int scale;
    std::vector<std::string_view> rows;  // palette indices, '.' transparent
    bool greys;                          // 2 or 3 planes
  };
  const std::vector<PngCase> cases = {
      {"TileScaled", {"preview", "--planes", "2", "-o", "out.png", "--scale", "3", "tile.h"}, "",
       3,
       {"02333320", "03000030", "03000030", "03000030", "03133330", "01113130", "03131320",
        "02333200"},
       true},
      {"MaskSetIsTransparent", {"preview", "--planes=3", "-o", "out.png"}, "0xff,0x00,0xf0", 1,
       {"....1111"}, true},
      {"MaskSetIsOpaque", {"preview", "--planes=3", "--mask=opaque", "-o", "out.png"},
       "0xff,0x00,0xf0", 1, {"1111...."}, true},
      {"LowPlaneSecond", {"preview", "--planes=2", "--low-plane=second", "-o", "out.png"},
       "0x3C,0x7E", 1, {"01333310"}, true},
      {"LsbFirst", {"preview", "--lsb-first", "-o", "out.png"}, "0x01,0x80,0x3", 1,
       {"10000000", "00000001", "11000000"}, false},
      {"ToStandardOutput", {"preview", "--bits=4", "--width=2", "-o", "-", "--scale=2"},
       "0x9,0x6", 2,
       {"10010110"}, false},
  };
  // Four greys from white to black.
  constexpr std::uint8_t kGreys[] = {255, 170, 85, 0};
  WriteFile(dir_ / "tile.h", kTile);
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "out.png");
    const Outcome outcome = RunProgram(dir_, c.args, c.input);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const bool to_file = std::find(c.args.begin(), c.args.end(), "out.png") != c.args.end();
    if (to_file) {
      EXPECT_EQ(outcome.out, "");
    }
    Png png;
    ASSERT_TRUE(ReadPng(to_file ? ReadFile(dir_ / "out.png") : outcome.out, png));
    const std::size_t scale = static_cast<std::size_t>(c.scale);
    ASSERT_EQ(png.width, c.rows[0].size() * scale);
    ASSERT_EQ(png.height, c.rows.size() * scale);
    for (std::size_t y = 0; y < png.height; ++y) {
      for (std::size_t x = 0; x < png.width; ++x) {
        const char pixel = c.rows[y / scale][x / scale];
        std::array<std::uint8_t, 4> expected{0, 0, 0, 0};  // transparent
        if (pixel != '.') {
          const std::uint8_t grey = c.greys ? kGreys[pixel - '0'] : (pixel == '1' ? 0 : 255);
          expected = {grey, grey, grey, 255};
        }
        const std::uint8_t* got = &png.rgba[(y * png.width + x) * 4];
        ASSERT_EQ((std::array<std::uint8_t, 4>{got[0], got[1], got[2], got[3]}), expected)
            << "pixel " << x << ", " << y;
      }
    }
  }
}

// The test that matters for layouts: the preview of NES tiles is the
// preview of the Game Boy tiles that "convert" makes of them, in the
// terminal and as a PNG.
TEST_F(CliTest, TheSameTilesInTwoLayoutsPreviewAlike) {
  WriteFile(dir_ / "tiles.h", kNesTiles + kNesTiles + kNesTiles);
  const Outcome converted =
      RunProgram(dir_, {"convert", "--from", "nes", "--to", "gb", "tiles.h"}, "");
  ASSERT_EQ(converted.status, 0) << converted.err;
  WriteFile(dir_ / "gb.h", converted.out);
  for (const std::vector<std::string>& output :
       {std::vector<std::string>{}, std::vector<std::string>{"-o", "-", "--scale", "2"}}) {
    SCOPED_TRACE(output.empty() ? "terminal" : "PNG");
    std::vector<std::string> nes{"preview", "--layout", "nes", "tiles.h"};
    std::vector<std::string> gb{"preview", "--layout", "0,1/8", "gb.h"};
    nes.insert(nes.begin() + 1, output.begin(), output.end());
    gb.insert(gb.begin() + 1, output.begin(), output.end());
    const Outcome from_nes = RunProgram(dir_, nes, "");
    const Outcome from_gb = RunProgram(dir_, gb, "");
    EXPECT_EQ(from_nes.status, 0) << from_nes.err;
    EXPECT_EQ(from_gb.status, 0) << from_gb.err;
    EXPECT_FALSE(from_nes.out.empty());
    EXPECT_TRUE(Matches(from_gb.out, Exactly(from_nes.out)));
  }
}

// A PNG file of `format` (libpng's simplified formats), its pixels in
// `buffer`; for a colour-mapped format, `colormap` holds its entries as
// RGBA.
std::string PngBytes(png_uint_32 format, std::size_t width, std::size_t height,
                     const void* buffer, const std::vector<std::uint8_t>& colormap = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  image.colormap_entries = static_cast<png_uint_32>(colormap.size() / 4);
  const void* map = colormap.empty() ? nullptr : colormap.data();
  png_alloc_size_t size = 0;
  std::string bytes;
  if (png_image_write_to_memory(&image, nullptr, &size, 0, buffer, 0, map)) {
    bytes.resize(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, buffer, 0, map)) {
      bytes.resize(size);
      return bytes;
    }
  }
  ADD_FAILURE() << "libpng: " << image.message;
  return {};
}

std::string RgbaPng(const Png& png) {
  return PngBytes(PNG_FORMAT_RGBA, png.width, png.height, png.rgba.data());
}

std::string BigEndian(std::uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16 & 0xff),
          static_cast<char>(number >> 8 & 0xff), static_cast<char>(number & 0xff)};
}

std::string Chunk(std::string_view type, std::string_view data) {
  std::string chunk = std::string(type) + std::string(data);
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                          static_cast<uInt>(chunk.size()));
  return BigEndian(static_cast<std::uint32_t>(data.size())) + chunk +
         BigEndian(static_cast<std::uint32_t>(crc));
}

// A PNG file made chunk by chunk, for what libpng won't write: a side of
// more than 1,000,000 pixels, a header that claims more than the data
// holds, no IEND. `rows` are the bytes of the rows, each behind its filter
// byte, that zlib compresses into its data.
std::string HandMadePng(std::uint32_t width, std::uint32_t height, int depth, int colour_type,
                        std::string_view rows, bool end = true) {
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string data(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(data.data()), &size,
                      reinterpret_cast<const Bytef*>(rows.data()),
                      static_cast<uLong>(rows.size()), 9),
            Z_OK);
  data.resize(size);
  return "\x89PNG\r\n\x1a\n" +
         Chunk("IHDR", BigEndian(width) + BigEndian(height) +
                           std::string{static_cast<char>(depth),
                                       static_cast<char>(colour_type), 0, 0, 0}) +
         Chunk("IDAT", data) + (end ? Chunk("IEND", "") : "");
}

// The text of the tile's values, as the library makes it.
std::string NewData(std::string_view text, std::string_view layout, std::string_view name) {
  return preview::NewData(preview::Draw(text, layouts::Parse(layout)), layouts::Parse(layout),
                          {}, name);
}

// A picture back into values: the tile's preview exported, read back as the
// text's values or as new data, edited, and in every form of PNG the
// program reads.
TEST_F(CliTest, PicturesBackIntoValues) {
  const std::string tile = std::string(kBom) + kTile;  // LF lines, a byte-order mark
  WriteFile(dir_ / "tile.h", tile);
  const Outcome exported = RunProgram(dir_, {"preview", "--layout=gb", "-o", "t.png", "tile.h"}, "");
  ASSERT_EQ(exported.status, 0) << exported.err;
  Png png;
  ASSERT_TRUE(ReadPng(ReadFile(dir_ / "t.png"), png));

  // Row 2 of the tile is values 5 and 6 (0x42 and 0x42): pixel 3 of it
  // from white to black sets bit 4 of both.
  std::string edited_text = tile;
  edited_text.replace(edited_text.find("0x42,0x42,0x42,0x42") + 10, 9, "0x52,0x52");
  Png edited = png;
  std::fill_n(&edited.rgba[(2 * 8 + 3) * 4], 3, 0);
  // The same picture in other forms: 8-bit grey; grey and alpha; indexed in
  // an editor's order of the greys; indexed in a palette of greens, the
  // entry being the colour.
  std::vector<std::uint8_t> grey;
  std::vector<std::uint8_t> grey_alpha;
  std::vector<std::uint8_t> reordered;
  std::vector<std::uint8_t> by_entry;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint8_t level = edited.rgba[i * 4];
    grey.push_back(level);
    grey_alpha.insert(grey_alpha.end(), {level, 255});
    const int colour = 3 - level / 85;
    reordered.push_back(static_cast<std::uint8_t>(std::array{0, 3, 1, 2}[colour]));
    by_entry.push_back(static_cast<std::uint8_t>(colour));
  }
  const std::vector<std::uint8_t> reordered_map = {255, 255, 255, 255, 85, 85, 85, 255,
                                                   0,   0,   0,   255, 170, 170, 170, 255};
  const std::vector<std::uint8_t> greens = {0xe0, 0xf8, 0xd0, 255, 0x88, 0xc0, 0x70, 255,
                                            0x34, 0x68, 0x56, 255, 0x08, 0x18, 0x20, 255};
  WriteFile(dir_ / "edited.png", RgbaPng(edited));
  WriteFile(dir_ / "grey.png", PngBytes(PNG_FORMAT_GRAY, 8, 8, grey.data()));
  WriteFile(dir_ / "grey_alpha.png", PngBytes(PNG_FORMAT_GA, 8, 8, grey_alpha.data()));
  WriteFile(dir_ / "reordered.png",
            PngBytes(PNG_FORMAT_RGBA_COLORMAP, 8, 8, reordered.data(), reordered_map));
  WriteFile(dir_ / "greens.png", PngBytes(PNG_FORMAT_RGBA_COLORMAP, 8, 8, by_entry.data(), greens));

  struct PictureCase {
    std::string name;
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  const PictureCase cases[] = {
      {"RepaintWithItsOwnPreview", {"repaint", "--layout", "gb", "tile.h", "t.png"}, "", tile},
      {"RepaintFromStdin", {"repaint", "--planes=2", "-", "t.png"}, tile, tile},
      {"RepaintAnEditedPixel", {"repaint", "--layout", "gb", "tile.h", "edited.png"}, "",
       edited_text},
      {"RepaintFromGrey", {"repaint", "--layout", "gb", "tile.h", "grey.png"}, "", edited_text},
      {"RepaintFromGreyAndAlpha", {"repaint", "--layout", "gb", "tile.h", "grey_alpha.png"}, "",
       edited_text},
      {"RepaintFromReorderedGreys", {"repaint", "--layout", "gb", "tile.h", "reordered.png"}, "",
       edited_text},
      {"RepaintFromGreens", {"repaint", "--layout", "gb", "tile.h", "greens.png"}, "",
       edited_text},
      {"EncodeThePreview", {"encode", "--layout", "gb", "--name", "tile", "t.png"}, "",
       NewData(kTile, "gb", "tile")},
      {"EncodeFromStdin", {"encode", "--layout", "nes", "-"}, ReadFile(dir_ / "greens.png"),
       NewData(edited_text.substr(kBom.size()), "gb", "sprite")},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunProgram(dir_, c.args, c.input);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    if (c.name != "EncodeFromStdin") {
      EXPECT_TRUE(Matches(outcome.out, Exactly(c.out)));
      continue;
    }
    // The same picture in NES order: its preview in gb is the edited tile.
    WriteFile(dir_ / "new.h", outcome.out);
    const Outcome again = RunProgram(dir_, {"preview", "--layout", "nes", "new.h"}, "");
    WriteFile(dir_ / "edited.h", edited_text);
    const Outcome expected = RunProgram(dir_, {"preview", "--layout", "gb", "edited.h"}, "");
    EXPECT_TRUE(Matches(again.out, Exactly(expected.out)));
  }
}

// Pictures that viewers show are read: one without the IEND chunk that
// should end it, and one wider than the 1,000,000 pixels that libpng reads
// unless told otherwise.
TEST_F(CliTest, PicturesThatViewersShow) {
  WriteFile(dir_ / "tile.h", kTile);
  ASSERT_EQ(RunProgram(dir_, {"preview", "--layout=gb", "-o", "t.png", "tile.h"}, "").status, 0);
  const std::string png = ReadFile(dir_ / "t.png");
  ASSERT_TRUE(png.ends_with(std::string("\0\0\0\0IEND", 8) + "\xae\x42\x60\x82"));
  WriteFile(dir_ / "no_end.png", png.substr(0, png.size() - 12));
  constexpr std::uint32_t kWide = 1'000'008;
  WriteFile(dir_ / "wide.png",
            HandMadePng(kWide, 1, 8, 0,
                        Concat({std::string(1, '\0'), std::string(kWide - 8, '\xff'),
                                std::string(8, '\0')})));

  const Outcome repainted =
      RunProgram(dir_, {"repaint", "--layout=gb", "tile.h", "no_end.png"}, "");
  EXPECT_EQ(repainted.status, 0);
  EXPECT_EQ(repainted.err, "");
  EXPECT_EQ(repainted.out, kTile);

  const Outcome wide = RunProgram(dir_, {"encode", "--bits", "8", "wide.png"}, "");
  EXPECT_EQ(wide.status, 0);
  EXPECT_EQ(wide.err, "");
  EXPECT_TRUE(Matches(wide.out,
                      StartingWith("/* 1000008 x 1 pixels: layout 0, 8 bits a value, 125001 "
                                   "tiles a row */\nconst unsigned char sprite[] = {\n  0x00, ")));
  // The last 8 pixels are black.
  EXPECT_TRUE(wide.out.ends_with(" 0x00, 0xff\n};\n")) << wide.out.substr(wide.out.size() - 40);
}

// What a picture may not be, each refused with the picture's name and, for
// a pixel, its place; nothing goes to standard output.
TEST_F(CliTest, PicturesRefused) {
  WriteFile(dir_ / "tile.h", kTile);
  ASSERT_EQ(RunProgram(dir_, {"preview", "--layout=gb", "-o", "t.png", "tile.h"}, "").status, 0);
  Png png;
  ASSERT_TRUE(ReadPng(ReadFile(dir_ / "t.png"), png));
  Png red = png;
  red.rgba[(2 * 8 + 3) * 4 + 0] = 255;
  red.rgba[(2 * 8 + 3) * 4 + 1] = 0;
  red.rgba[(2 * 8 + 3) * 4 + 2] = 0;
  WriteFile(dir_ / "red.png", RgbaPng(red));
  Png clear = png;
  clear.rgba[(7 * 8 + 6) * 4 + 3] = 0;
  WriteFile(dir_ / "clear.png", RgbaPng(clear));
  const std::vector<std::uint16_t> deep(64, 0xffff);
  WriteFile(dir_ / "deep.png", PngBytes(PNG_FORMAT_LINEAR_Y, 8, 8, deep.data()));
  WriteFile(dir_ / "text.png", kTile);
  std::string cut = ReadFile(dir_ / "t.png");
  cut.resize(cut.size() / 2);
  WriteFile(dir_ / "cut.png", cut);
  WriteFile(dir_ / "bad.h", "tile[] = {\n  0x3C,0xZZ,\n};");
  // Headers that claim more than their files hold: 1 GiB of RGBA in a
  // hundred bytes, and 32 MiB of 1-bit pixels in enough bytes to hold them,
  // though they hold a few rows.
  WriteFile(dir_ / "claims.png", HandMadePng(16384, 16384, 8, 6, std::string(100, '\0')));
  const std::string few_rows = HandMadePng(16384, 16384, 1, 0, std::string(2049 * 10, '\0'));
  WriteFile(dir_ / "few_rows.png",
            few_rows.substr(0, 33) + Chunk("tEXt", "Comment" + std::string(40'000, '.')) +
                few_rows.substr(33));
  WriteFile(dir_ / "too_wide.png", HandMadePng(0x80000000u, 1, 8, 0, std::string(100, '\0')));
  // A file larger than any picture, of which nothing is written but its
  // first bytes.
  WriteFile(dir_ / "huge.png", ReadFile(dir_ / "t.png"));
  fs::resize_file(dir_ / "huge.png", std::uintmax_t{1} << 31);

  const std::string four =
      "the colours the preview draws for 2 bit planes are #ffffff, #aaaaaa, #555555 or #000000.";
  struct Refused {
    std::vector<std::string> args;
    int status;
    std::string err;  // how standard error starts
  };
  const Refused cases[] = {
      {{"repaint", "--layout", "gb", "tile.h", "red.png"}, 1,
       "red.png: 3, 2: #ff0000 is not one of the colours the preview draws for 2 bit planes: "
       "#ffffff, #aaaaaa, #555555 or #000000.\n"},
      {{"encode", "--layout", "gb", "clear.png"}, 1,
       "clear.png: 6, 7: The pixel is transparent, but the layout has no mask; " + four + "\n"},
      {{"repaint", "--layout", "gb", "--bits", "16", "tile.h", "t.png"}, 1,
       "t.png: The picture is 8 × 8 pixels, but the preview of the text is 16 × 8 pixels.\n"},
      {{"encode", "--layout", "gb", "--bits", "6", "t.png"}, 1,
       "t.png: The picture is 8 × 8 pixels, which is no whole number of tiles of 6 × 8 pixels "
       "(layout gb at 6 bits a value).\n"},
      {{"encode", "deep.png"}, 1,
       "deep.png: The picture has 16 bits a colour channel, and the preview's colours have 8: "
       "save it with 8 bits a channel (or as an indexed PNG) to write it back into values.\n"},
      {{"encode", "text.png"}, 1, "text.png: The file is no PNG.\n"},
      // Refused by the header, before any pixel is decoded; an endless input
      // by its first bytes.
      {{"encode", "claims.png"}, 1,
       "claims.png: The PNG's header gives it 16384 × 16384 pixels, more than its 69 bytes can "
       "hold: the file is broken or cut short.\n"},
      {{"repaint", "--layout", "gb", "tile.h", "few_rows.png"}, 1,
       "few_rows.png: The picture is 16384 × 16384 pixels, but the preview of the text is 8 × 8 "
       "pixels.\n"},
      {{"encode", "few_rows.png"}, 1,
       "few_rows.png: The PNG can't be read: libpng says \"Not enough image data\".\n"},
      {{"encode", "too_wide.png"}, 1,
       "too_wide.png: The PNG's header gives it 2147483648 × 1 pixels; PNG allows 1 to "
       "2147483647 pixels a side.\n"},
      {{"encode", "/dev/zero"}, 1, "/dev/zero: The file is no PNG.\n"},
      {{"encode", "huge.png"}, 1,
       "spriteconv-cli: huge.png: larger than any picture this program reads (1610612736 "
       "bytes)\n"},
      {{"encode", "cut.png"}, 1, "cut.png: The PNG can't be read: libpng says \""},
      {{"repaint", "--layout", "gb", "bad.h", "t.png"}, 1, "bad.h:2:8: Value 2 (0xZZ)"},
      {{"encode", "missing.png"}, 1, "spriteconv-cli: missing.png: " + kNoFile + "\n"},
      {{"encode", "--name", "my-tile", "t.png"}, 2,
       "spriteconv-cli: \"my-tile\" is no C identifier: an array's name is letters, digits and "
       "_, and does not start with a digit.\n"},
      {{"encode"}, 2, "spriteconv-cli: 'encode' takes IMAGE.png\n"},
      {{"repaint", "tile.h"}, 2, "spriteconv-cli: 'repaint' takes FILE IMAGE.png\n"},
      {{"repaint", "-", "-"}, 2, "spriteconv-cli: only one input can be read from standard input\n"},
      {{"encode", "--name", "t", "-o", "x.png", "t.png"}, 2,
       "spriteconv-cli: '-o' is an option of 'preview'\n"},
      {{"preview", "--name", "t", "tile.h"}, 2,
       "spriteconv-cli: '--name' is an option of 'encode'\n"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const Outcome outcome = RunProgram(dir_, c.args, "");
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(Matches(outcome.err, StartingWith(c.err)));
  }
}

// The names in a folder, sorted: what a failed write may not leave behind.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string PngOf(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> to_stdout = args;
  to_stdout.insert(to_stdout.end() - 1, {"-o", "-"});
  return RunProgram(dir, to_stdout, "").out;
}

// Runs `command` in sh from `dir`; returns what it printed, standard output
// and error together, and its exit status after "exit ".
std::string RunShell(const fs::path& dir, const std::string& command) {
  const std::string line = "cd '" + dir.string() + "' && { " + command +
                           "; } > .shell 2>&1; echo \"exit $?\" >> .shell";
  EXPECT_EQ(std::system(line.c_str()), 0) << line;
  return ReadFile(dir / ".shell");
}

// -o never truncates or deletes what the program did not create: a device
// behind a link is written as it is, and the link stays.
TEST_F(CliTest, PngThroughALinkToAFullDevice) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  WriteFile(dir_ / "tile.h", kTile);
  fs::create_symlink("/dev/full", dir_ / "link.png");
  const Outcome outcome = RunProgram(dir_, {"preview", "-o", "link.png", "tile.h"}, "");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            std::string("spriteconv-cli: link.png: ") + std::strerror(ENOSPC) + "\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(fs::read_symlink(dir_ / "link.png"), "/dev/full");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".stderr", ".stdout", "link.png", "tile.h"}));
}

// A file is replaced only by a complete image: an earlier one survives an
// image that can't be made and a write that fails half-way, and the failed
// write leaves nothing behind.
TEST_F(CliTest, PngReplacesAFileOnlyWhenComplete) {
  WriteFile(dir_ / "tile.h", kTile);
  WriteFile(dir_ / "wide.h", Repeat("0xab", 65536, ","));
  const std::string earlier = "an earlier image";
  WriteFile(dir_ / "good.png", earlier);

  const Outcome too_large = RunProgram(
      dir_, {"preview", "--width=65536", "-o", "good.png", "--scale=64", "wide.h"}, "");
  EXPECT_EQ(too_large.status, 1);
  EXPECT_TRUE(too_large.err.starts_with("spriteconv-cli: A PNG of 33554432 x 64 pixels"))
      << too_large.err;
  EXPECT_EQ(ReadFile(dir_ / "good.png"), earlier);

  // No file may grow past 0 bytes: the new image can't be written.
  const std::string cut = RunShell(
      dir_, "(ulimit -f 0; trap '' XFSZ; exec '" + g_program +
                "' preview --planes 2 -o good.png tile.h) 2>&1 | cat");
  EXPECT_EQ(cut, std::string("spriteconv-cli: good.png: ") + std::strerror(EFBIG) +
                     "\nexit 0\n");  // the status of cat
  EXPECT_EQ(ReadFile(dir_ / "good.png"), earlier);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".shell", ".stderr", ".stdout", "good.png",
                                                   "tile.h", "wide.h"}));
}

// A new file gets the mode of any new file; a replaced one keeps its own; a
// link to a file in another folder stays a link, and the file it leads to
// is replaced beside itself.
TEST_F(CliTest, PngKeepsModesAndLinks) {
  WriteFile(dir_ / "tile.h", kTile);
  const std::vector<std::string> args{"preview", "--planes", "2", "tile.h"};
  const std::string png = PngOf(dir_, args);
  ASSERT_TRUE(png.starts_with("\x89PNG"));
  auto write_to = [&](const std::string& out) {
    std::vector<std::string> with_o = args;
    with_o.insert(with_o.end() - 1, {"-o", out});
    const Outcome outcome = RunProgram(dir_, with_o, "");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
  };
  auto mode_of = [](const fs::path& path) {
    return fs::status(path).permissions() & fs::perms::mask;
  };

  const mode_t old_umask = umask(027);
  write_to("new.png");
  umask(old_umask);
  EXPECT_EQ(ReadFile(dir_ / "new.png"), png);
  EXPECT_EQ(mode_of(dir_ / "new.png"), fs::perms(0640));

  WriteFile(dir_ / "old.png", "old");
  fs::permissions(dir_ / "old.png", fs::perms(0604));
  // Run by root, another user's file stays that user's.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir_ / "old.png").c_str(), 65534, 65534), 0) << std::strerror(errno);
  }
  write_to("old.png");
  EXPECT_EQ(ReadFile(dir_ / "old.png"), png);
  EXPECT_EQ(mode_of(dir_ / "old.png"), fs::perms(0604));
  if (root) {
    struct stat owner {};
    ASSERT_EQ(stat((dir_ / "old.png").c_str(), &owner), 0);
    EXPECT_EQ(owner.st_uid, 65534u);
    EXPECT_EQ(owner.st_gid, 65534u);
  }

  fs::create_directory(dir_ / "real");
  WriteFile(dir_ / "real" / "pic.png", "old");
  fs::permissions(dir_ / "real" / "pic.png", fs::perms(0600));
  fs::create_symlink("real/pic.png", dir_ / "link.png");
  write_to("link.png");
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
  EXPECT_EQ(fs::read_symlink(dir_ / "link.png"), "real/pic.png");
  EXPECT_EQ(ReadFile(dir_ / "real" / "pic.png"), png);
  EXPECT_EQ(mode_of(dir_ / "real" / "pic.png"), fs::perms(0600));
  EXPECT_EQ(Names(dir_ / "real"), std::vector<std::string>{"pic.png"});

  // A link that leads nowhere is left as it is.
  fs::create_symlink("nothing.png", dir_ / "dangling.png");
  std::vector<std::string> to_dangling = args;
  to_dangling.insert(to_dangling.end() - 1, {"-o", "dangling.png"});
  const Outcome dangling = RunProgram(dir_, to_dangling, "");
  EXPECT_EQ(dangling.status, 1);
  EXPECT_EQ(dangling.err,
            "spriteconv-cli: dangling.png: the link leads to no file; create that file, or "
            "write to another name\n");
  EXPECT_EQ(fs::read_symlink(dir_ / "dangling.png"), "nothing.png");
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".stderr", ".stdout", "dangling.png",
                                                   "link.png", "new.png", "old.png", "real",
                                                   "tile.h"}));
}

// A FIFO is written as it is: the image reaches its reader, and the FIFO
// stays.
TEST_F(CliTest, PngIntoAFifo) {
  WriteFile(dir_ / "tile.h", kTile);
  const std::vector<std::string> args{"preview", "--planes", "2", "tile.h"};
  const std::string png = PngOf(dir_, args);
  ASSERT_EQ(mkfifo((dir_ / "pipe.png").c_str(), 0600), 0) << std::strerror(errno);
  std::string received;
  std::thread reader([&] { received = ReadFile(dir_ / "pipe.png"); });
  const Outcome outcome =
      RunProgram(dir_, {"preview", "--planes", "2", "-o", "pipe.png", "tile.h"}, "");
  // Where the program never opened the FIFO, this lets the reader go.
  const int unblock = open((dir_ / "pipe.png").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (unblock >= 0) close(unblock);
  reader.join();
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(received, png);
  EXPECT_TRUE(fs::is_fifo(dir_ / "pipe.png"));
}

// In a folder where no file can be made, a file that is there is left as it
// was, even where it could itself be written. (As root, which may write
// anywhere, the program runs as nobody.)
TEST_F(CliTest, PngInAReadOnlyFolder) {
  WriteFile(dir_ / "tile.h", kTile);
  fs::create_directory(dir_ / "ro");
  WriteFile(dir_ / "ro" / "old.png", "old");
  fs::permissions(dir_ / "ro" / "old.png", fs::perms(0666));
  fs::permissions(dir_ / "ro", fs::perms(0555));
  fs::permissions(dir_, fs::perms(0777));
  const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string out = RunShell(
      dir_, as + "'" + g_program + "' preview -o ro/old.png tile.h; " + as + "'" + g_program +
                "' preview -o ro/new.png tile.h");
  const std::string denied = std::strerror(EACCES);
  EXPECT_EQ(out, "spriteconv-cli: ro/old.png: can't create a file in ro to replace it: " +
                     denied + "\nspriteconv-cli: ro/new.png: " + denied + "\nexit 1\n");
  EXPECT_EQ(ReadFile(dir_ / "ro" / "old.png"), "old");
  EXPECT_EQ(Names(dir_ / "ro"), std::vector<std::string>{"old.png"});
  fs::permissions(dir_ / "ro", fs::perms(0755));
}

// A folder whose path is near the longest a path may be (4095 bytes) takes
// a PNG as any other: the new file is made and renamed within the folder,
// whose path is not repeated in any longer name. The folder is reached by a
// relative path, the shell runs in the test's folder, and rm removes it,
// since its absolute path is too long for most calls.
TEST_F(CliTest, PngIntoAFolderWithALongPath) {
  WriteFile(dir_ / "tile.h", kTile);
  std::string folder = "deep";
  while (folder.size() < 4080 - 200) folder += "/" + std::string(200, 'd');
  folder += "/" + std::string(4080 - folder.size() - 1, 'e');
  ASSERT_EQ(folder.size(), 4080u);
  const std::string png = PngOf(dir_, {"preview", "tile.h"});
  WriteFile(dir_ / "expected.png", png);
  const std::string out = RunShell(
      dir_, "mkdir -p '" + folder + "' && : > '" + folder + "/old.png' && '" + g_program +
                "' preview -o '" + folder + "/new.png' tile.h && '" + g_program +
                "' preview -o '" + folder + "/old.png' tile.h && cmp expected.png '" + folder +
                "/new.png' && cmp expected.png '" + folder + "/old.png' && ls -A '" + folder +
                "'; rm -rf deep");
  EXPECT_EQ(out, "new.png\nold.png\nexit 0\n");
}

// An output is never the input, by whatever name: -o over the input, and
// standard output appended to it, are refused before anything is written.
// (A shell's ">" has emptied the file before the program starts; the
// refusal says so.)
TEST_F(CliTest, OutputOverTheInputIsRefused) {
  const std::string program = "'" + g_program + "' ";
  struct OverCase {
    std::string command;
    std::string err;
  };
  const std::string hint = "write to another file, or rewrite it in place with -i";
  const OverCase cases[] = {
      {"preview -o tile.h tile.h",
       "spriteconv-cli: -o tile.h is the input tile.h; write the PNG to another file\n"},
      {"preview -o link.h --planes 2 tile.h",
       "spriteconv-cli: -o link.h is the input tile.h; write the PNG to another file\n"},
      {"preview -o hard.h - < tile.h",
       "spriteconv-cli: -o hard.h is the input <stdin>; write the PNG to another file\n"},
      {"preview tile.h >> hard.h",
       "spriteconv-cli: standard output is the input tile.h, which a shell's > empties before "
       "the program starts; write to another file\n"},
      {"join link.h >> tile.h",
       "spriteconv-cli: standard output is the input link.h, which a shell's > empties before "
       "the program starts; " + hint + "\n"},
      {"repaint tile.h tile.png >> tile.h",
       "spriteconv-cli: standard output is the input tile.h, which a shell's > empties before "
       "the program starts; " + hint + "\n"},
      {"interleave - tile.h < tile.h >> hard.h",
       "spriteconv-cli: standard output is the input <stdin>, which a shell's > empties before "
       "the program starts; " + hint + "\n"},
  };
  for (const OverCase& c : cases) {
    SCOPED_TRACE(c.command);
    for (const char* name : {"tile.h", "link.h", "hard.h"}) fs::remove(dir_ / name);
    WriteFile(dir_ / "tile.h", kTile);
    fs::create_symlink("tile.h", dir_ / "link.h");
    fs::create_hard_link(dir_ / "tile.h", dir_ / "hard.h");
    EXPECT_EQ(RunShell(dir_, program + c.command), c.err + "exit 1\n");
    EXPECT_EQ(ReadFile(dir_ / "tile.h"), kTile);
  }
  // Another file beside the input is written as ever.
  EXPECT_EQ(RunShell(dir_, program + "join tile.h >> other.h"), "exit 0\n");
}

// An environment variable set for the programs a test starts, and put back
// as it was at the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A file that changes while the program reads it gives a refusal, not a
// result. The change is made by a stand-in for read(2) preloaded into the
// program, between two of its reads.
TEST_F(CliTest, InputThatChangesWhileReadIsRefused) {
  const std::string sprite = Concat({"big[] = {", Repeat("0xab,0xcd", 4000, ","), "};\n"});
  struct ChangeCase {
    std::string how;
    std::vector<std::string> args;
  };
  const ChangeCase cases[] = {
      {"shrink", {"join", "sprite.h"}},
      {"grow", {"join", "sprite.h"}},
      {"rewrite", {"join", "sprite.h"}},
      {"shrink", {"interleave", "sprite.h", "-"}},
      {"shrink", {"preview", "sprite.h"}},
  };
  // The stand-in comes before the sanitizer's runtime among the libraries.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  const ScopedVariable asan("ASAN_OPTIONS", std::string(asan_options ? asan_options : "") +
                                                ":verify_asan_link_order=0");
  const ScopedVariable preload("LD_PRELOAD", SPRITECONV_CHANGE_WHILE_READ);
  const ScopedVariable file("SPRITECONV_CHANGE_FILE", (dir_ / "sprite.h").string());
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.how + " " + c.args[0]);
    WriteFile(dir_ / "sprite.h", sprite);
    // Times well in the past, so that any change moves them whatever the
    // clock's steps.
    const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "sprite.h").c_str(), past, 0), 0);
    const ScopedVariable change("SPRITECONV_CHANGE", c.how);
    const Outcome outcome = RunProgram(dir_, c.args, "{0xf0};");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(Matches(outcome.out, Exactly("")));
    EXPECT_EQ(outcome.err,
              "spriteconv-cli: sprite.h: changed while it was being read; try again\n");
    EXPECT_NE(ReadFile(dir_ / "sprite.h"), sprite) << "the stand-in did not change the file";
  }
  // Unchanged, the same file is read through the stand-in as ever.
  const ScopedVariable change("SPRITECONV_CHANGE", "nothing");
  WriteFile(dir_ / "sprite.h", sprite);
  const Outcome unchanged = RunProgram(dir_, {"join", "sprite.h"}, "");
  EXPECT_EQ(unchanged.status, 0) << unchanged.err;
  EXPECT_TRUE(Matches(unchanged.out,
                      Exactly(Concat({"big[] = {", Repeat("0xabcd", 4000, ","), "};\n"}))));
}

// Lets the stand-in `library` come before a sanitizer's runtime among the
// libraries of the programs started in its scope.
class Preloaded {
 public:
  explicit Preloaded(const std::string& library)
      : asan_("ASAN_OPTIONS", std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS")
                                                                     : "") +
                                  ":verify_asan_link_order=0"),
        preload_("LD_PRELOAD", library) {}

 private:
  ScopedVariable asan_;
  ScopedVariable preload_;
};

// Every command that writes text from a file rewrites it in place with -i:
// the result as standard output would get it, but for a line break the
// file did not end with; with a suffix, the original stays beside it. Each
// of several files is converted on its own: one refused is named at its
// place and left as it was, the others are converted, and the status is 1.
// Nothing else is left in the folder.
TEST_F(CliTest, InPlaceRewritesFiles) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct InPlaceCase {
    std::string name;
    std::vector<std::string> args;
    Files before;
    std::string input;  // standard input
    int status;
    std::string err;
    Files after;  // every file in the folder then
  };
  const std::string sprite = "layer1[] = {0xab,0xcd,0x12,0x34};\n";
  const std::string joined = "layer1[] = {0xabcd,0x1234};\n";
  const std::string odd = "odd[] = {\n  0xab,0xcd,0x12};\n";
  const std::string planes = "{0xab,0xcd};{0x12,0x34};\n";
  const std::string mask = "{0xf0,0x0f};\n";
  const std::string words = "w[] = {0xABCD, 0x1234};\r\n";
  const std::string halves = "w[] = {0xAB, 0xCD, 0x12, 0x34};\r\n";
  const std::string odd_refused =
      Refusal("odd.h:2:13", [&] { conversions::JoinBytePairs(odd); });
  const InPlaceCase cases[] = {
      {"Join", {"join", "-i", "a.h"}, {{"a.h", sprite}}, "", 0, "", {{"a.h", joined}}},
      {"NoLineBreakIsAdded", {"join", "-i", "a.h"}, {{"a.h", "{0xab,0xcd}"}}, "", 0, "",
       {{"a.h", "{0xabcd}"}}},
      {"Interleave", {"interleave", "--in-place", "l.h"}, {{"l.h", planes}}, "", 0, "",
       {{"l.h", "0xab,0x12,0xcd,0x34,\n"}}},
      {"InterleaveRewritesLayersAndReadsTheMask", {"interleave", "-i", "l.h", "m.h"},
       {{"l.h", planes}, {"m.h", mask}}, "", 0, "",
       {{"l.h", "0xab,0x12,0xf0,0xcd,0x34,0x0f,\n"}, {"m.h", mask}}},
      {"MaskFromStandardInput", {"interleave", "-i", "l.h", "-"}, {{"l.h", planes}}, mask, 0,
       "", {{"l.h", "0xab,0x12,0xf0,0xcd,0x34,0x0f,\n"}}},
      {"Convert", {"convert", "-i", "--from", "nes", "--to", "gb", "t.h"},
       {{"t.h", kNesTiles}}, "", 0, "", {{"t.h", layouts::Convert(kNesTiles,
                                                                  layouts::Parse("nes"),
                                                                  layouts::Parse("gb"))}}},
      {"Split", {"split", "-i", "w.h"}, {{"w.h", words}}, "", 0, "", {{"w.h", halves}}},
      {"Suffix", {"split", "-i.orig", "w.h"}, {{"w.h", words}}, "", 0, "",
       {{"w.h", halves}, {"w.h.orig", words}}},
      {"LongSuffix", {"split", "--in-place=~", "w.h"}, {{"w.h", words}}, "", 0, "",
       {{"w.h", halves}, {"w.h~", words}}},
      {"SuffixReplacesAnEarlierOriginal", {"split", "-i.orig", "w.h"},
       {{"w.h", words}, {"w.h.orig", "an earlier original"}}, "", 0, "",
       {{"w.h", halves}, {"w.h.orig", words}}},
      {"SeveralFilesOneRefused", {"join", "-i.bak", "a.h", "odd.h", "c.h"},
       {{"a.h", sprite}, {"odd.h", odd}, {"c.h", "{0x01,0x02}"}}, "", 1, odd_refused,
       {{"a.h", joined}, {"a.h.bak", sprite}, {"c.h", "{0x0102}"}, {"c.h.bak", "{0x01,0x02}"},
        {"odd.h", odd}}},
      {"MissingFileAmongOthers", {"join", "-i", "missing.h", "a.h"}, {{"a.h", sprite}}, "", 1,
       "spriteconv-cli: missing.h: " + kNoFile + "\n", {{"a.h", joined}}},
      {"TheSameFileTwiceIsRewrittenOnce", {"join", "-i", "a.h", "./a.h"}, {{"a.h", sprite}},
       "", 1, "spriteconv-cli: ./a.h: is a.h again, which is rewritten only once\n",
       {{"a.h", joined}}},
      {"StandardOutputIsLeftAlone", {"join", "-i", "a.h"}, {{"a.h", sprite}}, sprite, 0, "",
       {{"a.h", joined}}},
  };
  for (const InPlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = dir_ / c.name;
    fs::create_directory(folder);
    for (const auto& [name, content] : c.before) WriteFile(folder / name, content);
    const Outcome outcome = RunProgram(folder, c.args, c.input);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    std::vector<std::string> names = {".stderr", ".stdout"};
    for (const auto& [name, content] : c.after) {
      names.push_back(name);
      EXPECT_TRUE(Matches(ReadFile(folder / name), Exactly(content))) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(folder), names);
  }
}

// repaint -i writes the picture back into the text's own file; the picture
// is only read.
TEST_F(CliTest, InPlaceRepaint) {
  WriteFile(dir_ / "tile.h", kTile);
  ASSERT_EQ(RunProgram(dir_, {"preview", "--layout=gb", "-o", "t.png", "tile.h"}, "").status, 0);
  Png png;
  ASSERT_TRUE(ReadPng(ReadFile(dir_ / "t.png"), png));
  std::fill_n(&png.rgba[(2 * 8 + 3) * 4], 3, 0);
  WriteFile(dir_ / "edited.png", RgbaPng(png));
  std::string edited_text = kTile;
  edited_text.replace(edited_text.find("0x42,0x42,0x42,0x42") + 10, 9, "0x52,0x52");
  const Outcome outcome =
      RunProgram(dir_, {"repaint", "-i.old", "--layout", "gb", "tile.h", "edited.png"}, "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(ReadFile(dir_ / "tile.h"), edited_text);
  EXPECT_EQ(ReadFile(dir_ / "tile.h.old"), kTile);
  EXPECT_EQ(ReadFile(dir_ / "edited.png"), RgbaPng(png));

  // A picture of another size is refused, and the text left as it was.
  const Outcome refused =
      RunProgram(dir_, {"repaint", "-i", "--layout", "gb", "--bits", "16", "tile.h", "t.png"},
                 "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "t.png: The picture is 8 × 8 pixels, but the preview of the text is 16 × 8 "
            "pixels.\n");
  EXPECT_EQ(ReadFile(dir_ / "tile.h"), edited_text);
}

// A file rewritten in place keeps its mode and, as root, its owner; with a
// suffix, the original file itself (the same inode, times and all) stays
// under the new name. A link stays a link: the file it leads to is
// rewritten, and its original kept beside it.
TEST_F(CliTest, InPlaceKeepsModesOwnersAndLinks) {
  const std::string sprite = "{0xab,0xcd};\n";
  WriteFile(dir_ / "a.h", sprite);
  fs::permissions(dir_ / "a.h", fs::perms(0604));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir_ / "a.h").c_str(), 65534, 65534), 0) << std::strerror(errno);
  }
  struct stat before {};
  ASSERT_EQ(stat((dir_ / "a.h").c_str(), &before), 0);
  fs::create_directory(dir_ / "real");
  WriteFile(dir_ / "real" / "b.h", sprite);
  fs::create_symlink("real/b.h", dir_ / "link.h");

  const Outcome outcome = RunProgram(dir_, {"join", "-i.bak", "a.h", "link.h"}, "");
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  struct stat after {};
  struct stat kept {};
  ASSERT_EQ(stat((dir_ / "a.h").c_str(), &after), 0);
  ASSERT_EQ(stat((dir_ / "a.h.bak").c_str(), &kept), 0);
  EXPECT_EQ(ReadFile(dir_ / "a.h"), "{0xabcd};\n");
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(kept.st_ino, before.st_ino);
  EXPECT_EQ(kept.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(kept.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  EXPECT_TRUE(fs::is_symlink(dir_ / "link.h"));
  EXPECT_EQ(fs::read_symlink(dir_ / "link.h"), "real/b.h");
  EXPECT_EQ(ReadFile(dir_ / "real" / "b.h"), "{0xabcd};\n");
  EXPECT_EQ(ReadFile(dir_ / "real" / "b.h.bak"), sprite);
  EXPECT_EQ(Names(dir_ / "real"), (std::vector<std::string>{"b.h", "b.h.bak"}));
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".stderr", ".stdout", "a.h", "a.h.bak",
                                                   "link.h", "real"}));
}

// What can't be rewritten is left as it was, said in a sentence, and the
// other files are still rewritten: a file in a folder where no new file can
// be made (the program runs as nobody where the test runs as root, who may
// write anywhere); a link to /dev/full, a FIFO and a folder, which are no
// files to rewrite (and /dev/full would never end); a link that leads
// nowhere; and an original that can't be kept.
TEST_F(CliTest, InPlaceLeavesWhatItCantRewrite) {
  const std::string sprite = "{0xab,0xcd};\n";
  const std::string joined = "{0xabcd};\n";
  fs::create_directory(dir_ / "ro");
  WriteFile(dir_ / "ro" / "a.h", sprite);
  fs::permissions(dir_ / "ro" / "a.h", fs::perms(0666));
  fs::permissions(dir_ / "ro", fs::perms(0555));
  fs::permissions(dir_, fs::perms(0777));
  WriteFile(dir_ / "b.h", sprite);
  fs::permissions(dir_ / "b.h", fs::perms(0666));
  const std::string as =
      geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string denied = std::strerror(EACCES);
  EXPECT_EQ(RunShell(dir_, as + "'" + g_program + "' join -i ro/a.h b.h"),
            "spriteconv-cli: ro/a.h: can't create a file in ro to replace it: " + denied +
                "\nexit 1\n");
  EXPECT_EQ(ReadFile(dir_ / "ro" / "a.h"), sprite);
  EXPECT_EQ(Names(dir_ / "ro"), std::vector<std::string>{"a.h"});
  EXPECT_EQ(ReadFile(dir_ / "b.h"), joined);
  fs::permissions(dir_ / "ro", fs::perms(0755));

  WriteFile(dir_ / "c.h", sprite);
  fs::create_directory(dir_ / "c.h.d");
  const bool full = access("/dev/full", W_OK) == 0;
  if (full) fs::create_symlink("/dev/full", dir_ / "full.h");
  ASSERT_EQ(mkfifo((dir_ / "fifo.h").c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink("nothing.h", dir_ / "dangling.h");
  WriteFile(dir_ / "d.h", sprite);
  const std::string no_file = ": is no regular file, and only those can be rewritten in place\n";
  Outcome outcome = RunProgram(
      dir_, {"join", "-i", full ? "full.h" : "fifo.h", "fifo.h", "ro", "dangling.h", "d.h"}, "");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "spriteconv-cli: " + std::string(full ? "full.h" : "fifo.h") +
                             no_file + "spriteconv-cli: fifo.h" + no_file +
                             "spriteconv-cli: ro" + no_file +
                             "spriteconv-cli: dangling.h: the link leads to no file, so there "
                             "is nothing to rewrite\n");
  EXPECT_EQ(ReadFile(dir_ / "d.h"), joined);
  if (full) {
    EXPECT_EQ(fs::read_symlink(dir_ / "full.h"), "/dev/full");
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo.h"));

  outcome = RunProgram(dir_, {"join", "-i.d", "c.h"}, "");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "spriteconv-cli: c.h: can't keep the original as c.h.d: it is there and is no "
            "regular file\n");
  EXPECT_EQ(ReadFile(dir_ / "c.h"), sprite);
  std::vector<std::string> names = {".shell", ".stderr", ".stdout",    "b.h", "c.h",
                                    "c.h.d",  "d.h",     "dangling.h", "fifo.h", "ro"};
  if (full) names.push_back("full.h");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Names(dir_), names);
}

// A full disk: on a file system of 16 KiB (a tmpfs mounted for the test in
// a mount namespace of its own), a small file is rewritten and the next,
// whose result needs more room than is left, is left as it was, with
// nothing else left behind.
TEST_F(CliTest, InPlaceOnAFullDisk) {
  const std::string unshare = geteuid() == 0 ? "unshare --mount " : "unshare -r --mount ";
  const std::string probe = "sh -c 'mkdir -p probe && mount -t tmpfs -o size=16k tmpfs probe'";
  if (RunShell(dir_, unshare + probe) != "exit 0\n") {
    GTEST_SKIP() << "can't mount a tmpfs in a mount namespace here";
  }
  const std::string small = "{0xabcd,0x1234};\n";
  const std::string big = Concat({"{", Repeat("0xabcd", 700, ","), "};\n"});  // 4.8 KiB
  WriteFile(dir_ / "small.h", small);
  WriteFile(dir_ / "big.h", big);
  const std::string out = RunShell(
      dir_, unshare + "sh -c 'mkdir -p disk && mount -t tmpfs -o size=16k tmpfs disk && "
                      "cp small.h big.h disk/ && \"$0\" split -i disk/small.h disk/big.h; "
                      "echo \"status $?\"; cp disk/small.h small.after; cp disk/big.h big.after; "
                      "ls -A disk' '" + g_program + "'");
  EXPECT_EQ(out, "spriteconv-cli: disk/big.h: " + std::string(std::strerror(ENOSPC)) +
                     "\nstatus 1\nbig.h\nsmall.h\nexit 0\n");
  EXPECT_EQ(ReadFile(dir_ / "small.after"), "{0xab,0xcd,0x12,0x34};\n");
  EXPECT_EQ(ReadFile(dir_ / "big.after"), big);
}

// A signal in the middle of writing a file, sent by a stand-in for write(2)
// preloaded into the program. SIGTERM and SIGINT wait until the file being
// written is rewritten, and then end the program, so the files after it
// are left as they were; SIGKILL, which nothing can hold back, leaves that
// file as it was, and since a file being written has no name yet, nothing
// else either. A file changed by someone else while its result is written
// is left with that change.
TEST_F(CliTest, InPlaceSignalsAndChanges) {
  const std::string sprite = "{0xab,0xcd};\n";
  const std::string joined = "{0xabcd};\n";
  const Preloaded stand_in(SPRITECONV_DURING_WRITE);
  struct SignalCase {
    std::string what;
    int signal;
    std::vector<std::string> after;  // a.h, b.h, c.h
  };
  const SignalCase cases[] = {
      {"TERM", SIGTERM, {joined, joined, sprite}},
      {"INT", SIGINT, {joined, joined, sprite}},
      {"KILL", SIGKILL, {joined, sprite, sprite}},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir_ / c.what;
    fs::create_directory(folder);
    for (const char* name : {"a.h", "b.h", "c.h"}) WriteFile(folder / name, sprite);
    const ScopedVariable what("SPRITECONV_DURING_WRITE", c.what);
    const ScopedVariable call("SPRITECONV_DURING_WRITE_CALL", "2");  // in b.h's
    const Outcome outcome = RunProgram(folder, {"join", "-i", "a.h", "b.h", "c.h"}, "");
    EXPECT_EQ(outcome.signal, c.signal);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadFile(folder / "a.h"), c.after[0]);
    EXPECT_EQ(ReadFile(folder / "b.h"), c.after[1]);
    EXPECT_EQ(ReadFile(folder / "c.h"), c.after[2]);
    EXPECT_EQ(Names(folder),
              (std::vector<std::string>{".stderr", ".stdout", "a.h", "b.h", "c.h"}));
  }

  WriteFile(dir_ / "a.h", sprite);
  WriteFile(dir_ / "b.h", sprite);
  const timespec past[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (dir_ / "a.h").c_str(), past, 0), 0);
  const ScopedVariable what("SPRITECONV_DURING_WRITE", "change");
  const ScopedVariable file("SPRITECONV_DURING_WRITE_FILE", (dir_ / "a.h").string());
  const Outcome outcome = RunProgram(dir_, {"join", "-i.bak", "a.h", "b.h"}, "");
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "spriteconv-cli: a.h: changed while it was being converted; try again\n");
  EXPECT_EQ(ReadFile(dir_ / "a.h"), sprite + ",0x12");
  EXPECT_EQ(ReadFile(dir_ / "b.h"), joined);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".stderr", ".stdout", "INT",
                                                   "KILL", "TERM", "a.h", "b.h", "b.h.bak"}));
}

// A reader that goes away (as "| head -c 20" does) ends the program by
// SIGPIPE, silently, as it ends cat or grep; where SIGPIPE is ignored, the
// write fails and the program says so and exits 1.
// ---------------------------------------------------------------------------
// Texts of several arrays

// `count` byte values from `first` up, 16 a line.
std::string ByteLines(std::size_t first, std::size_t count) {
  std::string lines;
  for (std::size_t i = 0; i < count; ++i) {
    char value[8];
    std::snprintf(value, sizeof value, "0x%02X", static_cast<unsigned>((first + i) & 0xff));
    lines += i % 16 == 0 ? "  " : "";
    lines += value;
    lines += i + 1 == count ? "\n" : i % 16 == 15 ? ",\n" : ",";
  }
  return lines;
}

// A tile designer's export for a colour Game Boy: a palette array of 128
// values of one byte each, then the tiles (line 28 on), in gb's order.
const std::string kGbtdExport = Concat(
    {"/*\n  FORE.C\n\n  Tile Source File.\n\n  Tiles : 0 to 1\n  CGB Palette : 1 Byte per "
     "entry.\n*/\n\n/* CGBpalette entries. */\nconst unsigned char foreCGB[] =\n{\n",
     ByteLines(0x40, 128), "};\n\n/* Start of tile array. */\nconst unsigned char fore[] =\n{\n",
     ByteLines(0, 32), "};\n\n/* End of FORE.C */\n"});
// NES tiles after a palette of 16 entries, as an example program holds them.
const std::string kNesTileset = Concat(
    {"const char palSprites[16]={\n  0x0f,0x17,0x27,0x37,0x0f,0x11,0x21,0x31,\n"
     "  0x0f,0x15,0x25,0x35,0x0f,0x19,0x29,0x39\n};\n\n"
     "const unsigned char TILESET[8*4] = {\n",
     ByteLines(0x80, 32), "};\n"});
// An array of char beside one of short: row 2's two planes, once.
const std::string kCharAndShort =
    "const unsigned char a[] = {0x01,0x02};\nconst unsigned short b[] = {0x0304,0x0506};\n";
// Assembler: data before the first label, then two labels.
const std::string kAssemblerArrays =
    "\t.byte $01,$02,$03,$04\nPlayer:\n\t.byte $11,$22 ; top\n\t.byte $33,$44\n"
    "Enemy:\n\t.word $5555,$6666\n";

std::string Converted(std::string_view text, std::string_view from, std::string_view to,
                      std::vector<std::size_t> arrays) {
  std::string result = layouts::Convert(text, layouts::Parse(from), layouts::Parse(to),
                                        conversions::ArrayChoice::Only(std::move(arrays)));
  if (!result.ends_with('\n')) result += '\n';
  return result;
}

std::vector<Case> ArrayCases() {
  const std::string each_tile =
      Converted(Converted(kGbtdExport, "gb", "nes", {0}), "gb", "nes", {1});
  const std::string short_refused =
      "<stdin>:2:29: Value 3 (0x0304) of array \"b\" (line 2, const unsigned short) would move "
      "into array \"a\" (line 1, const unsigned char), whose element type differs; convert "
      "each array on its own, or only arrays of one element type (--each-array, --array "
      "NAME).\n";
  const std::string assembler_names =
      "; its arrays are named 'Player' and 'Enemy', and numbered 1 to 3 as 'spriteconv-cli "
      "arrays' lists them\n";
  return {
      // The tiles alone convert; the palette stays as it was.
      {"TilesBesideAPalette", {"convert", "--from", "gb", "--to", "nes", "--array", "fore",
                               "fore.c"},
       {{"fore.c", kGbtdExport}}, "", 0, Exactly(Converted(kGbtdExport, "gb", "nes", {1})),
       Exactly("")},
      {"TheTilesByNumber", {"convert", "--from", "gb", "--to", "nes", "--array=2", "fore.c"},
       {{"fore.c", kGbtdExport}}, "", 0, Exactly(Converted(kGbtdExport, "gb", "nes", {1})),
       Exactly("")},
      // Without --array the text is one sprite, as it always was.
      {"WithoutArraysOneSprite", {"convert", "--from", "gb", "--to", "nes", "fore.c"},
       {{"fore.c", kGbtdExport}}, "", 0, Exactly(Convert(kGbtdExport, "gb", "nes")), Exactly("")},
      {"EachArrayOnItsOwn", {"convert", "--from", "gb", "--to", "nes", "--each-array", "fore.c"},
       {{"fore.c", kGbtdExport}}, "", 0, Exactly(each_tile), Exactly("")},
      {"TheTilesBesidePalSprites",
       {"convert", "--from", "nes", "--to", "gb", "--array", "TILESET", "tileset1.c"},
       {{"tileset1.c", kNesTileset}}, "", 0, Exactly(Converted(kNesTileset, "nes", "gb", {1})),
       Exactly("")},
      // A short value would land in a char array: refused, pointing to the
      // options; each array on its own converts.
      {"AShortIntoACharArray", {"convert", "--from", "interleaved2", "--to", "planar2"}, {},
       kCharAndShort, 1, Exactly(""), Exactly(short_refused)},
      {"TheTwoArraysChosenAreOneSprite",
       {"convert", "--from", "interleaved2", "--to", "planar2", "--array", "b", "--array", "a"},
       {}, kCharAndShort, 1, Exactly(""), Exactly(short_refused)},
      {"TheShortArrayAlone",
       {"convert", "--from", "interleaved2", "--to", "planar2", "--array", "b"}, {},
       kCharAndShort, 0, Exactly(kCharAndShort), Exactly("")},
      {"EachOfCharAndShort",
       {"convert", "--from", "interleaved2", "--to", "planar2", "--each-array"}, {},
       kCharAndShort, 0, Exactly(kCharAndShort), Exactly("")},
      // Assembler: labels name arrays; the data before the first has none.
      {"AssemblerByLabel",
       {"convert", "--from", "planar2", "--to", "interleaved2", "--array", "Player", "s.asm"},
       {{"s.asm", kAssemblerArrays}}, "", 0,
       Exactly("\t.byte $01,$02,$03,$04\nPlayer:\n\t.byte $11,$33 ; top\n\t.byte $22,$44\n"
               "Enemy:\n\t.word $5555,$6666\n"),
       Exactly("")},
      {"AssemblerEachArray", {"convert", "--from", "planar2", "--to", "interleaved2",
                              "--each-array", "s.asm"},
       {{"s.asm", kAssemblerArrays}}, "", 0,
       Exactly("\t.byte $01,$03,$02,$04\nPlayer:\n\t.byte $11,$33 ; top\n\t.byte $22,$44\n"
               "Enemy:\n\t.word $5555,$6666\n"),
       Exactly("")},
      {"AssemblerTwoWidths", {"convert", "--from", "planar2", "--to", "interleaved2",
                              "--array", "2", "--array", "Enemy", "s.asm"},
       {{"s.asm", kAssemblerArrays}}, "", 1, Exactly(""),
       Exactly("s.asm:6:8: Value 5 ($5555) of array \"Enemy\" (line 5, .word) would move into "
               "array \"Player\" (line 2, .byte), whose directive differs; convert each array "
               "on its own, or only arrays of one directive (--each-array, --array NAME).\n")},
      // A refusal of one array on its own names it.
      {"EachArrayRefusalNamesTheArray",
       {"convert", "--from", "nes", "--to", "gb", "--each-array", "-"}, {},
       "tiles[] = {\n" + ByteLines(0, 16) + "};\npal[] = {0x0f,0x30,0x10};\n", 1, Exactly(""),
       Exactly("<stdin>:4:10: In array \"pal\": 3 values don't fill whole tiles of 16 (nes): "
               "values 1 to 3 are left over.\n")},
      {"SplitTheArrayChosen", {"split", "--array", "b"}, {}, kCharAndShort, 0,
       Exactly("const unsigned char a[] = {0x01,0x02};\n"
               "const unsigned short b[] = {0x03,0x04,0x05,0x06};\n"),
       Exactly("")},
      // A name the text has not is a usage error that lists those it has.
      {"UnknownName", {"convert", "--from", "nes", "--to", "gb", "--array", "player", "s.asm"},
       {{"s.asm", kAssemblerArrays}}, "", 2, Exactly(""),
       Exactly("spriteconv-cli: s.asm has no array 'player'" + assembler_names)},
      {"UnknownNumber", {"preview", "--array", "4"}, {}, kAssemblerArrays, 2, Exactly(""),
       Exactly("spriteconv-cli: <stdin> has no array 4" + assembler_names)},
      // The list.
      {"Arrays", {"arrays", "s.asm"}, {{"s.asm", kAssemblerArrays}}, "", 0,
       Exactly("1  -       line 1  .byte  4 values\n"
               "2  Player  line 2  .byte  4 values\n"
               "3  Enemy   line 5  .word  2 values\n"),
       Exactly("")},
      {"ArraysOfAnExport", {"arrays"}, {}, kGbtdExport, 0,
       Exactly("1  foreCGB  line 11  const unsigned char  128 values\n"
               "2  fore     line 24  const unsigned char  32 values\n"),
       Exactly("")},
      {"ArraysWithAFault", {"arrays", "-"}, {}, "a[] = {1};\nb[] = {W, 2};\n", 0,
       Exactly("1  a  line 1  -  1 value\n"
               "2  b  line 2  -  1 value  refused at 2:8: \"W\" stands among the numbers of "
               "array \"b\" and is no number: values are read as written numbers, not names or "
               "expressions, which only the compiler can work out.\n"),
       Exactly("")},
      {"ArraysOfARefusedText", {"arrays"}, {}, "a[] = {1};\n/* open", 1, Exactly(""),
       Exactly(Refusal("<stdin>:2:1", [] { conversions::ListArrays("a[] = {1};\n/* open"); }))},
      // The preview of each array, under its name.
      {"PreviewEachArray", {"preview", "--each-array", "s.asm"}, {{"s.asm", kAssemblerArrays}}, "",
       0,
       Exactly("array 1 (line 1)\n"
               "      ▄▀\n"
               "     ▄▀▀\n"
               "\n"
               "Player (line 2)\n"
               "  ▄▀  ▄▀\n"
               " ▄▀▀ ▄▀▀\n"
               "\n"
               "Enemy (line 5)\n"
               " █▄▀ █▄▀ █▄▀ █▄▀\n"),
       Exactly("")},
      {"PreviewTwoArraysAsOne", {"preview", "--array", "1", "--array", "Player", "s.asm"},
       {{"s.asm", kAssemblerArrays}}, "", 0,
       Exactly("      ▄▀\n     ▄▀▀\n  ▄▀  ▄▀\n ▄▀▀ ▄▀▀\n"), Exactly("")},
  };
}

INSTANTIATE_TEST_SUITE_P(Arrays, CliCaseTest, testing::ValuesIn(ArrayCases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// With --each-array, a PNG holds each array's picture below the one before,
// 8 transparent rows apart, and repaint takes such a picture back: an
// edited pixel changes the digits of its own array alone.
TEST_F(CliTest, EachArrayAsAPictureAndBack) {
  WriteFile(dir_ / "s.asm", kAssemblerArrays);
  const Outcome exported =
      RunProgram(dir_, {"preview", "--each-array", "-o", "all.png", "s.asm"}, "");
  ASSERT_EQ(exported.status, 0) << exported.err;
  Png png;
  ASSERT_TRUE(ReadPng(ReadFile(dir_ / "all.png"), png));
  // 8 x 4, 8 x 4 and 16 x 2 pixels.
  ASSERT_EQ(png.width, 16u);
  ASSERT_EQ(png.height, 4 + 8 + 4 + 8 + 2u);
  const auto alpha = [&png](std::size_t x, std::size_t y) { return png.rgba[(y * 16 + x) * 4 + 3]; };
  for (std::size_t y = 0; y < png.height; ++y) {
    for (std::size_t x = 0; x < png.width; ++x) {
      const bool drawn = (y < 4 && x < 8) || (y >= 12 && y < 16 && x < 8) || y >= 24;
      ASSERT_EQ(alpha(x, y), drawn ? 255 : 0) << x << ", " << y;
    }
  }
  const Outcome back = RunProgram(dir_, {"repaint", "--each-array", "s.asm", "all.png"}, "");
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_TRUE(Matches(back.out, Exactly(kAssemblerArrays)));

  // Player's top left pixel black: bit 7 of its first value, $11.
  Png edited = png;
  std::fill_n(&edited.rgba[(12 * 16 + 0) * 4], 3, 0);
  WriteFile(dir_ / "edited.png", RgbaPng(edited));
  std::string expected = kAssemblerArrays;
  expected.replace(expected.find("$11"), 3, "$91");
  const Outcome repainted =
      RunProgram(dir_, {"repaint", "-i", "--each-array", "s.asm", "edited.png"}, "");
  EXPECT_EQ(repainted.status, 0) << repainted.err;
  EXPECT_TRUE(Matches(ReadFile(dir_ / "s.asm"), Exactly(expected)));

  // A pixel painted between the pictures would be lost: refused.
  WriteFile(dir_ / "s.asm", kAssemblerArrays);
  Png between = png;
  std::fill_n(&between.rgba[(5 * 16 + 2) * 4], 4, 255);
  WriteFile(dir_ / "between.png", RgbaPng(between));
  const Outcome refused =
      RunProgram(dir_, {"repaint", "--each-array", "s.asm", "between.png"}, "");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "between.png: 2, 5: The pixel stands beside the arrays' pictures, where no value is "
            "drawn, and is not transparent; leave every pixel there transparent.\n");
  // A picture of one array is no picture of each.
  const Outcome one = RunProgram(dir_, {"preview", "--array", "Enemy", "-o", "one.png", "s.asm"}, "");
  ASSERT_EQ(one.status, 0) << one.err;
  const Outcome other = RunProgram(dir_, {"repaint", "--each-array", "s.asm", "one.png"}, "");
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err,
            "one.png: The picture is 16 × 2 pixels, but the previews of the arrays, one below the "
            "other 8 rows apart, are 16 × 26 pixels.\n");
  const Outcome enemy =
      RunProgram(dir_, {"repaint", "--array", "Enemy", "s.asm", "one.png"}, "");
  EXPECT_EQ(enemy.status, 0) << enemy.err;
  EXPECT_TRUE(Matches(enemy.out, Exactly(kAssemblerArrays)));
}

// With -i and several files, a file without the array named is left as it
// was and the others are converted; the exit status is a usage error's.
TEST_F(CliTest, ArraysOfSeveralFilesInPlace) {
  WriteFile(dir_ / "a.c", kGbtdExport);
  WriteFile(dir_ / "b.c", kNesTileset);
  const Outcome outcome = RunProgram(
      dir_, {"convert", "--from", "gb", "--to", "nes", "--array", "fore", "-i", "a.c", "b.c"}, "");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.err,
            "spriteconv-cli: b.c has no array 'fore'; its arrays are named 'palSprites' and "
            "'TILESET', and numbered 1 to 2 as 'spriteconv-cli arrays' lists them\n");
  EXPECT_TRUE(Matches(ReadFile(dir_ / "a.c"), Exactly(Converted(kGbtdExport, "gb", "nes", {1}))));
  EXPECT_TRUE(Matches(ReadFile(dir_ / "b.c"), Exactly(kNesTileset)));
}

TEST_F(CliTest, ClosedPipeOnStandardOutput) {
  WriteFile(dir_ / "sprite.h", "0xab,0xcd");
  const std::vector<std::string> args{"join", "sprite.h"};

  const Outcome by_signal =
      RunProgram(dir_, args, "", ToClosedPipe(), /*default_sigpipe=*/true);
  EXPECT_EQ(by_signal.signal, SIGPIPE);
  EXPECT_EQ(by_signal.err, "");

  const Outcome ignored = RunProgram(dir_, args, "", ToClosedPipe());
  EXPECT_EQ(ignored.status, 1);
  EXPECT_EQ(ignored.err,
            std::string("spriteconv-cli: standard output: ") + std::strerror(EPIPE) + "\n");
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s [gtest options] PATH-OF-spriteconv-cli\n", argv[0]);
    return 2;
  }
  g_program = fs::absolute(argv[1]).string();
  // Writing a case's input to a program that stopped reading must not end
  // the test; the programs inherit this unless a test says otherwise.
  std::signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
