// spriteconv-cli's reading and writing: an input read whole, and a preview's
// PNG or a file rewritten in place (-i) written so that nothing the program
// did not create is ever truncated or deleted.

#ifndef SPRITECONV_CLI_FILES_H_
#define SPRITECONV_CLI_FILES_H_

#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// The text of one input, read whole with read(2): a file that changes while
// it is read gives a text as it was or a refusal, never a signal.
class InputText {
 public:
  // Bytes from malloc, freed with free.
  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  using Bytes = std::unique_ptr<char, Free>;

  InputText() = default;
  InputText(Bytes bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {}

  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  Bytes bytes_;
  std::size_t size_ = 0;
};

// How much of an input ReadInputs reads: a text is read whole; a file of a
// format with a signature (a picture) only as far as its first bytes show
// whether it starts with `start`, and not past `max_size` bytes.
struct ReadLimit {
  std::string_view start;  // where an input doesn't start so, no more is read
  std::size_t max_size = static_cast<std::size_t>(-1);
  std::string_view what = {};  // the input, in the failure of one too large
};
inline constexpr ReadLimit kWholeText{};

// Reads the inputs `names` ("-": standard input), each from where it stands
// to its end, into `texts`, one each. Returns nothing, or the first thing
// that went wrong as "NAME: reason" (standard input named "standard input").
// A regular file that changes while it is read (its size or times differ
// before and after) is refused, since what was read may be half of one
// version and half of another:
//
//   "sprite.h: No such file or directory"
//   "sprite.h: changed while it was being read; try again"
//
// An input with a limit in `limits` (one for each input, or none for texts
// alone) is read only as far as it allows, so that an endless input, such as
// /dev/zero, never fills the memory. One that doesn't start with its
// `start` is read no further than that: what was read is its text, enough
// to refuse it. One larger than its `max_size` is a failure, found without
// reading it where its size is known:
//
//   "big.png: larger than any picture this program reads (1610612736 bytes)"
//
// Before reading large files, it readies memory for them and for a result
// of their size on huge pages, where the kernel grants them: on ordinary
// 4 KiB pages the first writes into 16 MiB take thousands of page faults, as
// long as the conversion itself.
std::optional<std::string> ReadInputs(std::span<const std::string> names,
                                      std::vector<InputText>& texts,
                                      std::span<const ReadLimit> limits = {});

// Writes all of `text` and then `ending` to `fd`, without joining them
// first. Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view text, std::string_view ending = {});

// Writes `bytes` as the file `path`. Returns nothing, or what went wrong as
// "PATH: reason".
// - A regular file, or a path where nothing is yet, is written to a new file
//   in the same folder that is renamed over it only once it is complete: a
//   failure leaves what was there as it was, and removes only the new file.
//   The new file keeps the permissions of the file it replaces, and its
//   owner and group as far as this user may give them (root may), or gets
//   those of any new file (0666 less the umask, or the folder's default
//   ACL). It is named within its folder, so a folder whose path is as long
//   as a path may be takes it too. A regular file that can't be written
//   (read-only) is refused, and so is one in a folder where no new file can
//   be made:
//     "ro/tile.png: can't create a file in ro to replace it: Permission denied"
// - A symbolic link to a regular file stays that link: the file it leads to
//   is replaced, in its own folder. A link that leads nowhere is refused.
// - Anything else (a device such as /dev/full or a terminal, a FIFO) is
//   opened and written as it is, without truncating it.
// Signals that ask the program to end (SIGINT, SIGTERM, SIGHUP, ...) wait
// until the file is replaced or left as it was. The new file has no name
// while it is written, where the file system allows that (O_TMPFILE), so
// that even SIGKILL leaves nothing behind.
std::optional<std::string> WriteFile(const std::string& path, std::string_view bytes);

// Rewriting a file in place (-i), in two steps: a look before the file is
// read, which refuses what can't be rewritten (anything but a regular file,
// through links) and notes what the file is like in `as_read`; and once the
// new text is made, the replacement, as WriteFile replaces a regular file.
// A file that is no longer as it was read (an editor saved it meanwhile) is
// left as it is:
//   "sprite.h: changed while it was being converted; try again"
// With a `suffix`, the file replaced stays beside it as its name + suffix
// (an earlier file of that name is replaced, if it is a regular file): a
// second name for the same file, or where the file system makes none, a
// copy of `original`, the bytes read.
std::optional<std::string> LookBeforeRewriting(const std::string& path, struct stat& as_read);
std::optional<std::string> RewriteFile(const std::string& path, std::string_view bytes,
                                       const struct stat& as_read, std::string_view suffix,
                                       std::string_view original);

// The name among `inputs` ("-": standard input) of the one that is the
// regular file `output` ("-": standard output) by any name (the same name,
// a symbolic or a hard link), if one is. An output that is not there yet,
// or no regular file (/dev/null), is no input.
std::optional<std::string> InputThatIs(const std::string& output,
                                       std::span<const std::string> inputs);

}  // namespace cli

#endif  // SPRITECONV_CLI_FILES_H_
