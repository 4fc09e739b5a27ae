// The texts that are made at build time from the command line's own
// definitions (arguments.cpp), as --help is: the manual page
// spriteconv-cli(1) and the completion for bash. A new option or command is
// in them without a change here.

#ifndef SPRITECONV_CLI_TEXTS_H_
#define SPRITECONV_CLI_TEXTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// An option as its definition gives it.
struct OptionFacts {
  std::string name;   // "--bits", or a short one alone: "-o"
  std::string alias;  // a short name beside it: "-i", "-h"; or ""
  std::string head;   // as --help shows it: "--bits N", "-i[SUFFIX], --in-place[=SUFFIX]"
  std::string help;   // one paragraph
  std::vector<std::string> commands;  // none: an option of the program itself
  enum class Value {
    kNone,       // a switch, --help
    kSeparate,   // the next argument, or after "=": "--bits 8", "--bits=8"
    kJoinedOnly  // only joined to it, and optional: "-i.bak", "--in-place=.bak"
  };
  Value value = Value::kNone;
  // The values to offer for it: a word option's words, or the names an
  // option lists (the layouts' names); none where any value goes.
  std::vector<std::string> choices;
  bool file = false;  // its value names a file
};

// A command as its definition gives it.
struct CommandFacts {
  std::string name;
  std::string usage;  // its usage line after the program's name
  std::string help;   // one paragraph
  bool operands = false;  // it takes files (or "-") as operands
};

// The definitions, in the order --help shows them (arguments.cpp).
std::vector<OptionFacts> OptionList();
std::vector<CommandFacts> CommandList();

// The paragraphs of --help besides the commands and options, each on one
// line (arguments.cpp): what the program does (its example lines each after
// two spaces, on lines of their own), what it reads and writes, what -i
// does, how a layout is written, and the exit status.
struct HelpParagraphs {
  std::string introduction;
  std::string inputs;
  std::string in_place;
  std::string layouts;
  std::string exit_status;
};
HelpParagraphs Paragraphs();

// A command line a manual shows as an example, after what it does.
struct Example {
  std::string_view what;
  std::vector<std::string_view> args;  // after the program's name
};
const std::vector<Example>& Examples();

// The manual page spriteconv-cli(1), in roff (man(7)) for `version`:
// name, synopsis (the usage lines), description, commands, options by the
// commands that take them, layouts with the named ones, exit status,
// examples and see also.
std::string ManualPage(std::string_view version);

// A bash completion script for spriteconv-cli, for bash-completion's
// folder: commands; the options of the command on the line (every option
// before one); an option's choices after it, as "--from nes" or
// "--from=nes"; files for file values and operands.
std::string BashCompletion();

}  // namespace cli

#endif  // SPRITECONV_CLI_TEXTS_H_
