// spriteconv-cli: runs the sprite data conversions on files or standard input
// and writes the result to standard output.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "conversions/conversions.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

constexpr std::string_view kProgram = "spriteconv-cli";

void Complain(std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(kProgram.size()),
               kProgram.data(), static_cast<int>(message.size()),
               message.data());
}

// Reads `fd` to its end into `out`. Returns 0 or the errno of the failure.
int ReadAll(int fd, std::string& out) {
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    out.reserve(static_cast<std::size_t>(info.st_size));
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      out.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return 0;
    } else if (errno != EINTR) {
      return errno;
    }
  }
}

// Reads a whole input, "-" being standard input. Complains and returns false
// when it can't be read.
bool ReadInput(const std::string& name, std::string& out) {
  if (name == cli::kStandardInput) {
    const int error = ReadAll(STDIN_FILENO, out);
    if (error != 0) Complain(std::string("standard input: ") + std::strerror(error));
    return error == 0;
  }
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : ReadAll(fd, out);
  if (fd >= 0) close(fd);
  if (error != 0) Complain(name + ": " + std::strerror(error));
  return error == 0;
}

// Writes all of `text` to `fd`. Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put >= 0) {
      text.remove_prefix(static_cast<std::size_t>(put));
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int WriteOutput(std::string_view text) {
  const int error = WriteAll(STDOUT_FILENO, text);
  if (error != 0) {
    Complain(std::string("standard output: ") + std::strerror(error));
    return kFailure;
  }
  return kSuccess;
}

int Run(const cli::Conversion& conversion) {
  std::vector<std::string> texts(conversion.inputs.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!ReadInput(conversion.inputs[i], texts[i])) return kFailure;
  }
  std::string output;
  try {
    output = cli::Convert(conversion.command, texts);
  } catch (const conversions::ConversionError& error) {
    Complain(error.what());
    return kFailure;
  }
  return WriteOutput(output);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                             argv + argc);
    const cli::Invocation invocation = cli::ParseArguments(args);
    if (const auto* usage = std::get_if<cli::UsageError>(&invocation)) {
      Complain(usage->message);
      const std::string_view usage_lines = cli::ShortUsage();
      std::fwrite(usage_lines.data(), 1, usage_lines.size(), stderr);
      std::fprintf(stderr, "Try '%.*s --help' for more.\n",
                   static_cast<int>(kProgram.size()), kProgram.data());
      return kUsageError;
    }
    if (std::holds_alternative<cli::ShowHelp>(invocation)) {
      return WriteOutput(cli::HelpText());
    }
    if (std::holds_alternative<cli::ShowVersion>(invocation)) {
      return WriteOutput(std::string(kProgram) + " " + SPRITECONV_VERSION + "\n");
    }
    return Run(std::get<cli::Conversion>(invocation));
  } catch (const std::bad_alloc&) {
    Complain("not enough memory for the input");
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return kFailure;
}
