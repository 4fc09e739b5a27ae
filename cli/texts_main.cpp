// spriteconv-cli-texts: writes a text made from spriteconv-cli's own
// definitions of its commands and options (texts.h), when the program is
// built:
//   spriteconv-cli-texts OUT man VERSION   the manual page spriteconv-cli(1)
//   spriteconv-cli-texts OUT bash          the completion for bash

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "cli/texts.h"

int main(int argc, char** argv) {
  const std::string_view kind = argc > 2 ? argv[2] : "";
  std::string text;
  if (kind == "man" && argc == 4) {
    text = cli::ManualPage(argv[3]);
  } else if (kind == "bash" && argc == 3) {
    text = cli::BashCompletion();
  } else {
    std::fprintf(stderr, "usage: spriteconv-cli-texts OUT man VERSION | OUT bash\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
