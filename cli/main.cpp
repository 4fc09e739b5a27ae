// spriteconv-cli: runs the sprite data conversions, or draws a preview, on
// files or standard input and writes the result to standard output (or a
// preview's PNG to its file).

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "cli/png.h"
#include "conversions/conversions.h"
#include "preview/preview.h"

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

// The text of one input, held as it was read: a regular file is mapped into
// memory (no copy, its pages brought in at once), anything else (a pipe, a
// terminal) is read into a buffer.
class InputText {
 public:
  InputText() = default;
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;
  ~InputText() {
    if (mapping_ != nullptr) munmap(mapping_, mapping_size_);
  }

  // Reads `fd` from its current offset to its end. Returns 0 or the errno of
  // the failure.
  int Read(int fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        Map(fd, static_cast<std::size_t>(info.st_size))) {
      return 0;
    }
    return ReadToEnd(fd);
  }

  std::string_view view() const { return view_; }

 private:
  // Maps the rest of a regular file of `size` bytes. False where it can't
  // (a file system without mappings, an offset beyond the end): the caller
  // reads it instead.
  bool Map(int fd, std::size_t size) {
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset < 0 || static_cast<std::size_t>(offset) >= size) return false;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t start = static_cast<std::size_t>(offset) / page * page;
    void* mapping = mmap(nullptr, size - start, PROT_READ,
                         MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
    if (mapping == MAP_FAILED) return false;
    mapping_ = mapping;
    mapping_size_ = size - start;
    view_ = std::string_view(static_cast<const char*>(mapping) +
                                 (static_cast<std::size_t>(offset) - start),
                             size - static_cast<std::size_t>(offset));
    // As reading would, leave the offset at the end.
    lseek(fd, 0, SEEK_END);
    return true;
  }

  int ReadToEnd(int fd) {
    std::size_t used = 0;
    for (;;) {
      if (used == buffer_.size()) buffer_.resize(std::max<std::size_t>(1 << 16, 2 * used));
      const ssize_t got = read(fd, buffer_.data() + used, buffer_.size() - used);
      if (got > 0) {
        used += static_cast<std::size_t>(got);
      } else if (got == 0) {
        buffer_.resize(used);
        view_ = buffer_;
        return 0;
      } else if (errno != EINTR) {
        return errno;
      }
    }
  }

  void* mapping_ = nullptr;
  std::size_t mapping_size_ = 0;
  std::string buffer_;
  std::string_view view_;
};

// Reads a whole input, "-" being standard input. Complains and returns false
// when it can't be read.
bool ReadInput(const std::string& name, InputText& text) {
  if (name == cli::kStandardInput) {
    const int error = text.Read(STDIN_FILENO);
    if (error != 0) Complain(std::string("standard input: ") + std::strerror(error));
    return error == 0;
  }
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  int error = fd < 0 ? errno : text.Read(fd);
  if (fd >= 0) close(fd);
  if (error != 0) Complain(name + ": " + std::strerror(error));
  return error == 0;
}

// Writes all of `text` and then `ending` to `fd` without joining them first.
// Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text, std::string_view ending = {}) {
  iovec pieces[2] = {{const_cast<char*>(text.data()), text.size()},
                     {const_cast<char*>(ending.data()), ending.size()}};
  iovec* next = pieces;
  int left = 2;
  while (left > 0) {
    if (next->iov_len == 0) {
      ++next;
      --left;
      continue;
    }
    const ssize_t put = writev(fd, next, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    std::size_t done = static_cast<std::size_t>(put);
    while (left > 0 && done >= next->iov_len) {
      done -= next->iov_len;
      ++next;
      --left;
    }
    if (left > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + done;
      next->iov_len -= done;
    }
  }
  return 0;
}

int WriteOutput(std::string_view text, std::string_view ending = {}) {
  const int error = WriteAll(STDOUT_FILENO, text, ending);
  if (error != 0) {
    Complain(std::string("standard output: ") + std::strerror(error));
    return kFailure;
  }
  return kSuccess;
}

// Writes `bytes` to the file `path`, created or emptied. Complains and
// returns false where that fails, removing what it wrote, so that no cut
// file is left to look like a result.
bool WriteFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Complain(path + ": " + std::strerror(errno));
    return false;
  }
  int error = WriteAll(fd, bytes);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    Complain(path + ": " + std::strerror(error));
    unlink(path.c_str());
  }
  return error == 0;
}

void Refuse(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

// Whether standard output is a terminal that should get colours: not where
// NO_COLOR is set (https://no-color.org) or the terminal is "dumb".
bool ColourTerminal() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return (no_colour == nullptr || *no_colour == '\0') &&
         (term == nullptr || std::string_view(term) != "dumb");
}

int RunPreview(const cli::Preview& request) {
  InputText input;
  if (!ReadInput(request.input, input)) return kFailure;
  preview::Image image;
  try {
    image = preview::Draw(cli::SkipByteOrderMark(input.view()), request.layout);
  } catch (const preview::PreviewError& error) {
    const std::string names[] = {request.input};
    const std::string_view texts[] = {input.view()};
    Refuse(cli::DescribeRefusal(names, texts, error.place(), error.what()));
    return kFailure;
  }
  if (request.png.empty()) {
    return WriteOutput(cli::DrawText(
        image, ColourTerminal() ? cli::TextStyle::kColours : cli::TextStyle::kPlain));
  }
  std::string png;
  try {
    png = cli::EncodePng(image, request.scale);
  } catch (const std::runtime_error& error) {
    Complain(error.what());
    return kFailure;
  }
  if (request.png == cli::kStandardOutput) return WriteOutput(png);
  return WriteFile(request.png, png) ? kSuccess : kFailure;
}

int Run(const cli::Conversion& conversion) {
  std::vector<InputText> inputs(conversion.inputs.size());
  std::vector<std::string_view> texts;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!ReadInput(conversion.inputs[i], inputs[i])) return kFailure;
    texts.push_back(inputs[i].view());
  }
  std::string result;
  try {
    result = cli::Convert(conversion.command, texts);
  } catch (const conversions::ConversionError& error) {
    Refuse(cli::DescribeRefusal(conversion.inputs, texts, error.place(), error.what()));
    return kFailure;
  }
  return WriteOutput(result, cli::LineBreakAfter(result));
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
    if (const auto* preview = std::get_if<cli::Preview>(&invocation)) {
      return RunPreview(*preview);
    }
    return Run(std::get<cli::Conversion>(invocation));
  } catch (const std::bad_alloc&) {
    Complain("not enough memory for the input");
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return kFailure;
}
