/*
 * Builds the manual page and the bash completion script from the program's own definitions:
 * CommandList, OptionList, Paragraphs and Examples, plus layouts::kPresets for the named layouts.
 * ManualPage walks those lists in section order. It passes every piece of text through Roff so
 * that nothing in it can act as a roff escape or request, and Typed chooses the fonts.
 * BashCompletion writes shell functions in which a case branch per command or option echoes words.
 * A fixed shell body then calls those functions, so shell quoting of each echoed word goes through
 * ShellWord.
 */
#include "cli/texts.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "layouts/layouts.h"

namespace cli {

const std::vector<Example>& Examples() {
  // Built once, on the first call, and handed out by reference. An entry with an empty `what`
  // continues the example before it, and ManualPage sets it under that same paragraph.
  static const std::vector<Example> examples = {
      {"NES tiles rewritten as Game Boy tiles, on standard output:",
       {"convert", "--from", "nes", "--to", "gb", "tiles.h"}},
      {"The arrays of a tile designer's export, and its tiles converted without its palette:",
       {"arrays", "fore.c"}},
      {"", {"convert", "--from", "gb", "--to", "nes", "--array", "fore", "fore.c"}},
      {"Each sprite of a header drawn under its name:",
       {"preview", "--layout", "plusmask", "--each-array", "images.h"}},
      {"Every header of a folder joined in place, each original kept as FILE.bak:",
       {"join", "-i.bak", "sprites/hero.h", "sprites/ship.h"}},
      {"Two planes and a mask interleaved into the file that held the planes:",
       {"interleave", "-i", "ship.planes", "ship.mask"}},
      {"A sprite of two planes and a mask drawn in the terminal, and as a PNG file:",
       {"preview", "--planes", "3", "ball.inc"}},
      {"", {"preview", "--layout", "interleaved2m", "-o", "ball.png", "--scale", "8", "ball.inc"}},
      {"The picture, edited in a pixel editor, written back into the file's values:",
       {"repaint", "-i", "--layout", "interleaved2m", "ball.inc", "ball.png"}},
  };
  return examples;
}

namespace {

// `text` for roff: backslashes and hyphens escaped (a "\-" is the minus
// that can be copied into a shell), characters outside ASCII as \[uXXXX],
// and a "." or "'" at the start of a line kept from being a request.
std::string Roff(std::string_view text) {
  std::string out;
  // Starts true so that a "." or "'" as the very first character is escaped too, not only one that
  // follows a '\n'.
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    // Updated after the check, so the character right after a '\n' is the one that gets tested.
    line_start = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // A UTF-8 sequence, read as one code point.
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
      std::uint32_t point = c & (0x3F >> extra);
      // Stops at the end of the text, so a sequence cut short yields whatever bits were read so
      // far and never reads past the view.
      for (int k = 0; k < extra && i + 1 < text.size(); ++k) {
        point = (point << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
      }
      char code[16];
      // %04X pads to four hex digits at least. The largest code point gives "\[u10FFFF]", 10
      // characters, well within the 16-byte buffer.
      std::snprintf(code, sizeof code, "\\[u%04X]", static_cast<unsigned>(point));
      out += code;
    }
  }
  return out;
}

std::string Bold(std::string_view text) { return "\\fB" + Roff(text) + "\\fR"; }

// A usage line or an option's head: the words that are typed as they are
// in bold, those that stand for something (FILE, N, OUT.png: they start in
// upper case) in italics, brackets and bars in roman.
std::string Typed(std::string_view words) {
  std::string out;
  std::size_t i = 0;
  // Splits at space, brackets, bar, '=' and ','. For "--bits N", "--bits" comes out bold, the
  // space in roman and "N" in italics.
  while (i < words.size()) {
    std::size_t end = i;
    const auto typed = [&](char c) {
      return c != ' ' && c != '[' && c != ']' && c != '|' && c != '=' && c != ',';
    };
    while (end < words.size() && typed(words[end])) ++end;
    // A separator is written alone, in roman, one character per turn.
    if (end == i) {
      out += Roff(words.substr(i, 1));
      ++i;
      continue;
    }
    const std::string_view word = words.substr(i, end - i);
    // Only the first character decides. In "-i[SUFFIX]", "-i" is bold, "[" and "]" are roman and
    // "SUFFIX" is italic.
    const bool placeholder = word.front() >= 'A' && word.front() <= 'Z';
    out += placeholder ? "\\fI" + Roff(word) + "\\fR" : Bold(word);
    i = end;
  }
  return out;
}

// "a, b and c".
std::string AndListed(const std::vector<std::string>& items) {
  std::string list;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The last item gets " and ", the others ", ". Three items give "a, b and c", two give "a and
    // b", one gives just "a" and none give "".
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += items[i];
  }
  return list;
}

// A shell word: as it is where it needs no quotes, else in single quotes.
std::string ShellWord(std::string_view word) {
  // An empty word fails the first test and comes out as '', so the shell still sees an argument.
  if (!word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./=+:,@%") == std::string_view::npos) {
    return std::string(word);
  }
  std::string quoted = "'";
  // Each ' closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Joined(const std::vector<std::string>& words, std::string_view glue) {
  std::string text;
  for (const std::string& word : words) {
    // The glue goes only after text exists, so empty leading words add no glue.
    if (!text.empty()) text += glue;
    text += word;
  }
  return text;
}

}  // namespace

std::string ManualPage(std::string_view version) {
  const HelpParagraphs help = Paragraphs();
  const std::vector<CommandFacts> commands = CommandList();
  const std::vector<OptionFacts> options = OptionList();
  // The sections follow man(7) order: NAME, SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS, LAYOUTS,
  // EXIT STATUS, EXAMPLES and SEE ALSO.
  std::string page;
  page += ".\\\" spriteconv-cli(1), made from the program's own definitions of its commands\n"
          ".\\\" and options (cli/arguments.cpp) when it is built: edit those, not this.\n";
  page += ".TH SPRITECONV\\-CLI 1 \"\" \"spriteconv " + Roff(version) + "\" \"User Commands\"\n";
  page += ".ad l\n.nh\n";
  page += ".SH NAME\nspriteconv\\-cli \\- rewrite sprite data held as C array text\n";

  page += ".SH SYNOPSIS\n.nf\n";
  for (const CommandFacts& command : commands) {
    page += Bold(kProgram) + " " + Typed(command.usage) + "\n";
  }
  page += Bold(kProgram) + " " + Typed("--help | --version") + "\n.fi\n";

  page += ".SH DESCRIPTION\n";
  // The introduction's lines after two spaces are an example of their own.
  std::string_view introduction = help.introduction;
  bool example = false;
  while (!introduction.empty()) {
    const std::size_t end = introduction.find('\n');
    std::string_view line = introduction.substr(0, end);
    // When no '\n' is left, end is npos and the whole rest is taken, so the loop ends after the
    // last line.
    introduction.remove_prefix(end == std::string_view::npos ? introduction.size() : end + 1);
    const bool indented = line.starts_with("  ");
    // Entering a run of indented lines opens an indented no-fill block, and leaving one closes it.
    // The two leading spaces are dropped from the text.
    if (indented && !example) page += ".PP\n.RS\n.nf\n";
    if (!indented && example) page += ".fi\n.RE\n.PP\n";
    example = indented;
    page += Roff(indented ? line.substr(2) : line) + "\n";
  }
  // Closes the block when the introduction ends inside an example, so .RS and .RE stay paired.
  if (example) page += ".fi\n.RE\n";
  page += ".PP\n" + Roff(help.inputs) + "\n";
  page += ".PP\n" + Roff(help.in_place) + "\n";

  page += ".SH COMMANDS\n";
  for (const CommandFacts& command : commands) {
    page += ".TP\n" + Typed(command.usage) + "\n" + Roff(command.help) + "\n";
  }

  page += ".SH OPTIONS\n";
  page += "Options may stand anywhere before \\fB\\-\\-\\fR, before or after the command; "
          "a value follows its option as the next argument or after \\fB=\\fR.\n";
  // "-" matches no real command list, not even the empty one, so the first option always gets a
  // heading. After that a heading appears only when the list changes from one option to the next,
  // so the grouping follows OptionList's order.
  std::vector<std::string> heading = {"-"};  // none yet
  for (const OptionFacts& option : options) {
    if (option.commands != heading) {
      heading = option.commands;
      page += option.commands.empty()
                  ? ".SS \"Options of the program\"\n"
                  : ".SS \"Options of " + Roff(AndListed(option.commands)) + "\"\n";
    }
    page += ".TP\n" + Typed(option.head) + "\n" + Roff(option.help) + "\n";
  }

  page += ".SH LAYOUTS\n" + Roff(help.layouts) + "\n";
  page += ".PP\nThe layouts that have names, as \\fBspriteconv\\-cli layouts\\fR lists them:\n";
  for (const layouts::Preset& preset : layouts::kPresets) {
    page += ".TP\n" + Bold(preset.name) + "  " + Roff(preset.pattern) + "\n" +
            Roff(preset.systems) + "\n";
  }

  page += ".SH \"EXIT STATUS\"\n" + Roff(help.exit_status) + "\n";

  page += ".SH EXAMPLES\n";
  for (const Example& example_line : Examples()) {
    // No .PP here, so the line stays under the previous example's sentence.
    if (!example_line.what.empty()) page += ".PP\n" + Roff(example_line.what) + "\n";
    std::vector<std::string> words = {std::string(kProgram)};
    for (const std::string_view arg : example_line.args) words.push_back(ShellWord(arg));
    // ShellWord quotes each word first, and Roff then escapes the result, so the printed line can
    // be pasted into a shell as it stands.
    page += ".RS\n.nf\n" + Roff(Joined(words, " ")) + "\n.fi\n.RE\n";
  }

  page += ".SH \"SEE ALSO\"\n.BR spriteconv (1),\n.BR sed (1)\n";
  return page;
}

std::string BashCompletion() {
  const std::vector<CommandFacts> commands = CommandList();
  const std::vector<OptionFacts> options = OptionList();
  std::vector<std::string> command_names;
  std::vector<std::string> every_option;
  std::vector<std::string> own_options;  // the program's, taken by every command
  std::vector<std::string> valued;       // options whose value may be the next word
  for (const CommandFacts& command : commands) command_names.push_back(command.name);
  for (const OptionFacts& option : options) {
    // The alias comes before the long name, in every list built here.
    for (const std::string* name : {&option.alias, &option.name}) {
      if (name->empty()) continue;
      every_option.push_back(*name);
      if (option.commands.empty()) own_options.push_back(*name);
      // Only kSeparate options can take the next word as their value, since kJoinedOnly values are
      // always joined. The shell loop uses this to skip an option's value when looking for the
      // command.
      if (option.value == OptionFacts::Value::kSeparate) valued.push_back(*name);
    }
  }

  std::string script;
  script +=
      "# bash completion for spriteconv-cli, made from the program's own definitions of its\n"
      "# commands and options (cli/arguments.cpp) when it is built: edit those, not this.\n"
      "\n"
      "# The options that command $1 takes, its operands' kind (files or none),\n"
      "# and the values offered for option $1.\n"
      "_spriteconv_cli_options()\n{\n    case $1 in\n";
  for (const CommandFacts& command : commands) {
    std::vector<std::string> taken;
    for (const OptionFacts& option : options) {
      // An option with no commands belongs to the program and is offered after every command.
      bool takes = option.commands.empty();
      for (const std::string& name : option.commands) takes = takes || name == command.name;
      if (!takes) continue;
      if (!option.alias.empty()) taken.push_back(option.alias);
      taken.push_back(option.name);
    }
    // Each branch echoes one quoted word of space-separated names. The shell splits it with IFS='
    // ' when calling compgen.
    script += "        " + ShellWord(command.name) + ") echo " + ShellWord(Joined(taken, " ")) +
              " ;;\n";
  }
  // No command yet, or one that isn't known: every option is offered.
  script += "        *) echo " + ShellWord(Joined(every_option, " ")) + " ;;\n    esac\n}\n\n";
  script += "_spriteconv_cli_operands()\n{\n    case $1 in\n";
  for (const CommandFacts& command : commands) {
    script += "        " + ShellWord(command.name) + ") echo " +
              (command.operands ? "files" : "none") + " ;;\n";
  }
  script += "        *) echo none ;;\n    esac\n}\n\n";
  script += "_spriteconv_cli_values()\n{\n    case $1 in\n";
  for (const OptionFacts& option : options) {
    if (option.value == OptionFacts::Value::kNone) continue;
    std::vector<std::string> names;
    if (!option.alias.empty()) names.push_back(ShellWord(option.alias));
    names.push_back(ShellWord(option.name));
    std::string values = "any";
    // Choices take precedence over file when both are set. The "words " prefix is stripped again
    // by the shell's case on the function's output.
    if (option.file) values = "files";
    if (!option.choices.empty()) values = "words " + Joined(option.choices, " ");
    script += "        " + Joined(names, "|") + ") echo " + ShellWord(values) + " ;;\n";
  }
  script += "        *) echo any ;;\n    esac\n}\n\n";
  script += "_spriteconv_cli()\n{\n";
  script += "    local commands=" + ShellWord(Joined(command_names, " ")) + "\n";
  // Padded with spaces on both sides so that the *" $word "* test matches whole names only. For
  // example, " --bits -o " holds " -o " but not " -b ".
  script += "    local valued=" + ShellWord(" " + Joined(valued, " ") + " ") + "\n";
  // The "=" branch skips the value that follows a separate "="; a valued option skips its next
  // word unless that word is "=". After "--", every word counts as an operand, so only the first
  // one can become the command.
  script += R"bash(    local cur=${COMP_WORDS[COMP_CWORD]} word command= ended= i
    local option= value= prefix=
    COMPREPLY=()
    # The command: the first word that is neither an option nor an option's
    # value. "--opt=value" comes as "--opt" "=" "value" where "=" breaks
    # words, as it does by default.
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -z $ended && $word == -- ]]; then
            ended=1
        elif [[ -z $ended && $word == = ]]; then
            ((i++))
        elif [[ -z $ended && $valued == *" $word "* ]]; then
            [[ ${COMP_WORDS[i + 1]} == = ]] || ((i++))
        elif [[ -z $ended && $word == -* ]]; then
            :
        elif [[ -z $command ]]; then
            command=$word
        fi
    done
    if [[ -z $ended ]]; then
        if [[ $cur == = && $COMP_CWORD -ge 2 ]]; then
            option=${COMP_WORDS[COMP_CWORD - 1]} value=
        elif [[ ${COMP_WORDS[COMP_CWORD - 1]} == = && $COMP_CWORD -ge 3 ]]; then
            option=${COMP_WORDS[COMP_CWORD - 2]} value=$cur
        elif [[ $cur == --*=* ]]; then
            option=${cur%%=*} value=${cur#*=} prefix=${cur%%=*}=
        elif [[ $COMP_CWORD -ge 2 && $valued == *" ${COMP_WORDS[COMP_CWORD - 1]} "* ]]; then
            option=${COMP_WORDS[COMP_CWORD - 1]} value=$cur
        fi
    fi
    local IFS=$'\n'
    if [[ -n $option ]]; then
        local values
        values=$(_spriteconv_cli_values "$option")
        case $values in
            words\ *)
                COMPREPLY=($(IFS=' ' compgen -W "${values#words }" -- "$value")) ;;
            files)
                compopt -o filenames 2>/dev/null
                COMPREPLY=($(compgen -f -- "$value")) ;;
        esac
        [[ -n $prefix ]] && COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
    elif [[ -z $ended && $cur == -* ]]; then
        COMPREPLY=($(IFS=' ' compgen -W "$(_spriteconv_cli_options "$command")" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(IFS=' ' compgen -W "$commands" -- "$cur"))
    elif [[ $(_spriteconv_cli_operands "$command") == files ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _spriteconv_cli spriteconv-cli
)bash";
  return script;
}

}  // namespace cli
