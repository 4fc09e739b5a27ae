#include "cli/files.h"

#include <fcntl.h>
#include <libgen.h>
#include <malloc.h>
#include <signal.h>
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

// The last part of `path`, the name within its folder.
std::string NameOf(const std::string& path) {
  std::string copy = path;
  return basename(copy.data());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Holds back the signals that ask the program to end, for as long as it
// lives: a file is then either replaced or left as it was, and whatever was
// made for it removed, before such a signal takes effect. (SIGKILL can't be
// held back; a file being written then has no name yet, where the file
// system allows that.)
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                             SIGXCPU, SIGXFSZ}) {
      sigaddset(&held, signal);
    }
    sigprocmask(SIG_BLOCK, &held, &before_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// A name for a file of the program's own in a folder; one that is taken
// (left by a program that was killed) moves on to the next attempt.
std::string TemporaryName(int attempt) {
  return ".spriteconv-cli-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
}

constexpr int kAttempts = 100;

// Gives the file `fd`, made with O_TMPFILE and so without a name, a
// temporary name in the folder `folder`. Returns 0 or the errno of the
// failure.
int GiveName(int fd, int folder, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    name = TemporaryName(attempt);
    error = linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0
                ? 0
                : errno;
    // Without /proc, the same by the descriptor itself, which only some may do.
    if (error != 0 && error != EEXIST) {
      error = linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    }
  }
  return error;
}

// What went wrong in making a new file: the errno, and whether it was in
// creating the file (rather than in writing it).
struct Failed {
  int error = 0;
  bool creating = false;
};

// Writes `bytes` as a new file in the folder `folder` and gives it a
// temporary name there, in `name`. The file gets the owner, group and mode
// of `like` as far as this user may give them (only root may give a file
// away; others keep their own, as editors do), or where `like` is null
// those of any new file (0666 less the umask, or the folder's default ACL).
// It is written without a name (O_TMPFILE) where the file system allows
// that, so that nothing is left of it when the program is killed; else
// under its temporary name. A failure removes what was made.
Failed WriteNewFile(int folder, std::string_view bytes, const struct stat* like,
                    std::string& name) {
  const mode_t mode = like ? S_IRUSR | S_IWUSR : 0666;
  for (const bool unnamed : {true, false}) {
    name.clear();
    int fd = -1;
    if (unnamed) {
      fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
      // Not on this file system: make it with a name.
      if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) continue;
    } else {
      // O_EXCL never opens what is there already, a link included.
      for (int attempt = 0; fd < 0 && attempt < kAttempts; ++attempt) {
        name = TemporaryName(attempt);
        fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
      }
    }
    if (fd < 0) return {errno, true};
    Descriptor file(fd);
    bool named = !unnamed;
    // The mode comes after the owner, since a change of owner clears set-id
    // bits.
    if (like && fchown(fd, like->st_uid, like->st_gid) != 0) {
      [[maybe_unused]] const int ignored = fchown(fd, static_cast<uid_t>(-1), like->st_gid);
    }
    int error = like && fchmod(fd, like->st_mode & 0777) != 0 ? errno : 0;
    if (error == 0) error = WriteAll(fd, bytes);
    if (error == 0 && unnamed) {
      error = GiveName(fd, folder, name);
      named = error == 0;
      // Written whole, but no name can be given to it here: write it again
      // the other way.
      if (error != 0 && error != ENOSPC && error != EDQUOT && error != EEXIST) continue;
    }
    if (const int closed = file.Close(); error == 0) error = closed;
    if (error != 0) {
      if (named) unlinkat(folder, name.c_str(), 0);
      return {error, false};
    }
    return {};
  }
  return {EOPNOTSUPP, true};
}

// Keeps the file `name` in `folder`, which is about to be replaced, as
// `kept` beside it: a second name for the same file, or where the file
// system makes none, a copy of `original`, its bytes, with its owner and
// mode. An earlier file of that name is replaced, as long as it is a
// regular file. Returns nothing or why it can't be kept.
std::optional<std::string> KeepOriginal(int folder, const std::string& name,
                                        const std::string& kept, const struct stat& existing,
                                        std::string_view original) {
  struct stat there {};
  if (fstatat(folder, kept.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(there.st_mode)) return std::string("it is there and is no regular file");
    // Already a name of the original, which it stays.
    if (SameFile(there, existing)) return std::nullopt;
  }
  std::string temporary;
  int error = EEXIST;
  for (int attempt = 0; attempt < kAttempts && error == EEXIST; ++attempt) {
    temporary = TemporaryName(attempt);
    error = linkat(folder, name.c_str(), folder, temporary.c_str(), 0) == 0 ? 0 : errno;
  }
  if (error != 0) {
    const Failed copied = WriteNewFile(folder, original, &existing, temporary);
    if (copied.error != 0) return std::strerror(copied.error);
  }
  if (renameat(folder, temporary.c_str(), folder, kept.c_str()) != 0) {
    error = errno;
    unlinkat(folder, temporary.c_str(), 0);
    return std::strerror(error);
  }
  return std::nullopt;
}

// How Replace puts a file in the place of another.
struct Replacement {
  const struct stat* existing = nullptr;  // the file replaced; null: none is
  // What the file was like when it was read: one that is no longer so (an
  // editor saved it meanwhile) is left as it is.
  const struct stat* as_read = nullptr;
  // With `suffix`, the file replaced is kept beside it as NAME+suffix;
  // `original` is its bytes, for where only a copy can keep it.
  std::string_view suffix = {};
  std::string_view original = {};
};

// Writes `bytes` as the regular file `target` (which may not exist yet) by
// way of a new file in the same folder, renamed over it once complete. The
// new file gets the owner, group and mode of `how.existing`. The folder is
// opened once and the new file named within it, so that no name longer
// than `target` is ever used. `shown` names the file in a failure.
std::optional<std::string> Replace(const std::string& shown, const std::string& target,
                                   std::string_view bytes, const Replacement& how) {
  const std::string folder_name = FolderOf(target);
  const std::string name = NameOf(target);
  const Descriptor folder(open(folder_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return Failure(shown, errno);
  const SignalsHeld held;
  std::string temporary;
  const Failed failed = WriteNewFile(folder.get(), bytes, how.existing, temporary);
  if (failed.error != 0) {
    if (!failed.creating || how.existing == nullptr) return Failure(shown, failed.error);
    return shown + ": can't create a file in " + conversions::Escaped(folder_name) +
           " to replace it: " + std::strerror(failed.error);
  }
  const auto give_up = [&](std::string message) {
    unlinkat(folder.get(), temporary.c_str(), 0);
    return message;
  };
  if (how.as_read != nullptr) {
    struct stat now {};
    if (fstatat(folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
      return give_up(Failure(shown, errno));
    }
    if (!SameFile(now, *how.as_read) || Changed(*how.as_read, now)) {
      return give_up(shown + ": changed while it was being converted; try again");
    }
  }
  if (!how.suffix.empty() && how.existing != nullptr) {
    const std::string kept = name + std::string(how.suffix);
    if (auto why = KeepOriginal(folder.get(), name, kept, *how.existing, how.original)) {
      return give_up(shown + ": can't keep the original as " +
                     conversions::Escaped(target + std::string(how.suffix)) + ": " + *why);
    }
  }
  if (renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    return give_up(Failure(shown, errno));
  }
  return std::nullopt;
}

// The file a link leads to, by a path that names no link: a file is
// replaced where it is, and the link stays.
std::optional<std::string> Resolved(const std::string& shown, const std::string& path,
                                    std::string& target) {
  struct stat link {};
  if (lstat(path.c_str(), &link) != 0) return Failure(shown, errno);
  if (!S_ISLNK(link.st_mode)) {
    target = path;
    return std::nullopt;
  }
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (resolved == nullptr) return Failure(shown, errno);
  target = resolved.get();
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
    return Replace(shown, path, bytes, {});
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
  std::string target;
  if (auto failure = Resolved(shown, path, target)) return failure;
  return Replace(shown, target, bytes, {.existing = &info});
}

std::optional<std::string> LookBeforeRewriting(const std::string& path, struct stat& as_read) {
  const std::string shown = conversions::Escaped(path);
  if (stat(path.c_str(), &as_read) != 0) {
    const int error = errno;
    struct stat link {};
    if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      return shown + ": the link leads to no file, so there is nothing to rewrite";
    }
    return Failure(shown, error);
  }
  if (!S_ISREG(as_read.st_mode)) {
    return shown + ": is no regular file, and only those can be rewritten in place";
  }
  return std::nullopt;
}

std::optional<std::string> RewriteFile(const std::string& path, std::string_view bytes,
                                       const struct stat& as_read, std::string_view suffix,
                                       std::string_view original) {
  const std::string shown = conversions::Escaped(path);
  std::string target;
  if (auto failure = Resolved(shown, path, target)) return failure;
  return Replace(shown, target, bytes,
                 {.existing = &as_read, .as_read = &as_read, .suffix = suffix,
                  .original = original});
}

std::optional<std::string> InputThatIs(const std::string& output,
                                       std::span<const std::string> inputs) {
  struct stat written {};
  const int got = output == kStandardOutput ? fstat(STDOUT_FILENO, &written)
                                            : stat(output.c_str(), &written);
  // Only a regular file loses what it held; /dev/null may well be both.
  if (got != 0 || !S_ISREG(written.st_mode)) return std::nullopt;
  for (const std::string& name : inputs) {
    struct stat read {};
    const int found = name == kStandardInput ? fstat(STDIN_FILENO, &read)
                                             : stat(name.c_str(), &read);
    if (found == 0 && SameFile(read, written)) return name;
  }
  return std::nullopt;
}

}  // namespace cli
