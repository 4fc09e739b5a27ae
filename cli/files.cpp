#include "cli/files.h"

#include <fcntl.h>
#include <libgen.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "cli/cli.h"
#include "conversions/conversions.h"

namespace cli {
namespace {

std::string Failure(std::string_view name, int error) {
  std::string message(name);
  message += ": ";
  message += std::strerror(error);
  return message;
}

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether a regular file was changed between the two looks: a write moves its
// modification and change times, a truncation its size as well.
bool Changed(const struct stat& before, const struct stat& after) {
  return before.st_size != after.st_size || !SameTime(before.st_mtim, after.st_mtim) ||
         !SameTime(before.st_ctim, after.st_ctim);
}

// Closes a descriptor on every path out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  // Closes now; returns 0 or the errno of the failure.
  int Close() {
    const int result = close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// An input opened, and what it was like then.
struct OpenInput {
  std::string shown;  // its name in a failure
  Descriptor file;    // none for standard input
  int fd = -1;
  struct stat before {};
  std::size_t expected = 0;  // a regular file's bytes from where it stands
};

std::optional<std::string> Open(const std::string& name, OpenInput& input) {
  const bool standard_input = name == kStandardInput;
  input.shown = standard_input ? "standard input" : conversions::Escaped(name);
  if (!standard_input) input.file = Descriptor(open(name.c_str(), O_RDONLY | O_CLOEXEC));
  input.fd = standard_input ? STDIN_FILENO : input.file.get();
  if (input.fd < 0 || fstat(input.fd, &input.before) != 0) return Failure(input.shown, errno);
  if (S_ISREG(input.before.st_mode)) {
    // Standard input may stand in the middle of a file already.
    const off_t offset = lseek(input.fd, 0, SEEK_CUR);
    if (offset >= 0 && offset < input.before.st_size) {
      input.expected = static_cast<std::size_t>(input.before.st_size - offset);
    }
  }
  return std::nullopt;
}

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

// A buffer of `capacity` bytes. A large one starts on a huge-page boundary,
// so that huge pages can hold all of it (see ReadyHugePages).
InputText::Bytes Allocate(std::size_t capacity) {
  void* bytes = capacity >= 2 * kHugePage
                    ? std::aligned_alloc(kHugePage, RoundUp(capacity, kHugePage))
                    : std::malloc(capacity);
  if (bytes == nullptr) throw std::bad_alloc();
  return InputText::Bytes(static_cast<char*>(bytes));
}

std::string TooLarge(const OpenInput& input, const ReadLimit& limit) {
  return input.shown + ": larger than any " + std::string(limit.what) +
         " this program reads (" + std::to_string(limit.max_size) + " bytes)";
}

// Reads `input` to its end, or as far as `limit` allows: a regular file
// into one buffer of its size and one byte more, to see its end without
// growing; anything else into a buffer that grows as it goes. The first
// bytes are read alone where `limit` asks what the input starts with.
std::optional<std::string> Read(const OpenInput& input, const ReadLimit& limit,
                                InputText& text) {
  const bool regular = S_ISREG(input.before.st_mode);
  const std::size_t most = limit.max_size < SIZE_MAX ? limit.max_size + 1 : SIZE_MAX;
  std::size_t capacity = std::min(regular ? input.expected + 1 : std::size_t{1} << 16, most);
  InputText::Bytes bytes = Allocate(capacity);
  std::size_t size = 0;
  bool started = limit.start.empty();  // the start is checked
  for (;;) {
    if (size > limit.max_size) return TooLarge(input, limit);
    if (size == capacity) {
      const std::size_t grown_capacity = std::min(2 * capacity, most);
      void* grown = std::realloc(bytes.get(), grown_capacity);
      if (grown == nullptr) throw std::bad_alloc();
      bytes.release();
      bytes.reset(static_cast<char*>(grown));
      capacity = grown_capacity;
    }
    const std::size_t wanted =
        started ? capacity - size : std::min(capacity - size, limit.start.size() - size);
    const ssize_t got = read(input.fd, bytes.get() + size, wanted);
    if (got > 0) {
      size += static_cast<std::size_t>(got);
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      return Failure(input.shown, errno);
    }
    if (!started && size == limit.start.size()) {
      started = true;
      if (std::string_view(bytes.get(), size) != limit.start) break;  // enough to refuse it
      if (regular && input.expected > limit.max_size) return TooLarge(input, limit);
    }
  }
  if (regular) {
    struct stat after {};
    if (fstat(input.fd, &after) != 0) return Failure(input.shown, errno);
    if (Changed(input.before, after)) {
      return input.shown + ": changed while it was being read; try again";
    }
  }
  text = InputText(std::move(bytes), size);
  return std::nullopt;
}

// Readies `bytes` of the heap for huge pages. Blocks this large come from
// the heap (not from mappings of their own, which malloc would give back at
// once), and the heap keeps what is freed: a block taken, advised and freed
// here is where the next large blocks are carved from. Only a hint: where
// another allocator stands in (a sanitizer's, valgrind's), nothing changes
// but speed.
void ReadyHugePages(std::size_t bytes) {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  void* block = std::malloc(bytes + kHugePage);
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
  madvise(reinterpret_cast<void*>(first), bytes / kHugePage * kHugePage, MADV_HUGEPAGE);
  std::free(block);
}

}  // namespace

std::optional<std::string> ReadInputs(std::span<const std::string> names,
                                      std::vector<InputText>& texts,
                                      std::span<const ReadLimit> limits) {
  std::vector<OpenInput> inputs(names.size());
  std::size_t expected = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (auto failure = Open(names[i], inputs[i])) return failure;
    expected += std::min(inputs[i].expected, i < limits.size() ? limits[i].max_size : SIZE_MAX);
  }
  // The inputs, each on huge pages of its own, and a result that is at
  // most as large as they are. Small inputs are quick however their pages
  // come.
  if (expected >= kHugePage) ReadyHugePages(2 * expected + 2 * kHugePage * (names.size() + 1));
  texts.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (auto failure = Read(inputs[i], i < limits.size() ? limits[i] : kWholeText, texts[i])) {
      return failure;
    }
  }
  return std::nullopt;
}

int WriteAll(int fd, std::string_view text, std::string_view ending) {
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

namespace {

// The folder that holds `path`: "." for a bare name.
std::string FolderOf(const std::string& path) {
  std::string copy = path;
  return dirname(copy.data());
}

// Writes `bytes` as the regular file `target` (which may not exist yet) by
// way of a new file in the same folder, renamed over it once complete. The
// new file gets the owner, group and mode of `existing`, the file it
// replaces, as far as this user may give them, or where there is none the
// mode of a newly created file. `shown` names the file in a failure.
std::optional<std::string> Replace(const std::string& shown, const std::string& target,
                                   const struct stat* existing, std::string_view bytes) {
  const std::string folder = FolderOf(target);
  std::string temporary;
  int fd = -1;
  // O_EXCL never opens what is there already, a link included; a name that
  // is taken (left by a program that was killed) moves on to the next.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = folder + "/.spriteconv-cli-" + std::to_string(getpid()) + "-" +
                std::to_string(attempt);
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
              existing ? S_IRUSR | S_IWUSR : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (!existing) return Failure(shown, errno);
    return shown + ": can't create a file in " + conversions::Escaped(folder) +
           " to replace it: " + std::strerror(errno);
  }
  Descriptor file(fd);
  // Only root may give a file away; others keep their own, as editors do.
  // The mode comes after, since a change of owner clears set-id bits.
  if (existing && fchown(fd, existing->st_uid, existing->st_gid) != 0) {
    [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), existing->st_gid);
  }
  int error = existing && fchmod(fd, existing->st_mode & 0777) != 0 ? errno : 0;
  if (error == 0) error = WriteAll(fd, bytes);
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return Failure(shown, error);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteFile(const std::string& path, std::string_view bytes) {
  const std::string shown = conversions::Escaped(path);
  // Opened without O_CREAT or O_TRUNC, this changes nothing; it waits for a
  // reader on a FIFO, as a shell's ">" does.
  Descriptor existing(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (existing.get() < 0) {
    const int error = errno;
    struct stat link {};
    if (error != ENOENT) return Failure(shown, error);
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return shown + ": the link leads to no file; create that file, or write to another name";
    }
    return Replace(shown, path, nullptr, bytes);
  }
  struct stat info {};
  if (fstat(existing.get(), &info) != 0) return Failure(shown, errno);
  if (!S_ISREG(info.st_mode)) {
    int error = WriteAll(existing.get(), bytes);
    if (const int closed = existing.Close(); error == 0) error = closed;
    if (error != 0) return Failure(shown, error);
    return std::nullopt;
  }
  existing.Close();
  // A regular file behind a link is replaced where it is, keeping the link.
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return Failure(shown, errno);
  if (!S_ISLNK(link.st_mode)) return Replace(shown, path, &info, bytes);
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (resolved == nullptr) return Failure(shown, errno);
  return Replace(shown, resolved.get(), &info, bytes);
}

}  // namespace cli
