// Preloaded into spriteconv-cli by its process test (LD_PRELOAD), this
// stands in for write(2) and writev(2) to do something in the middle of
// writing a file, at a point the test chooses rather than by timing luck.
// At the Nth call (SPRITECONV_DURING_WRITE_CALL, 1 by default) that writes
// to a regular file other than standard output and error, it writes half of
// what it was given, does what SPRITECONV_DURING_WRITE says, and returns
// that half, as a short write:
//   "TERM", "INT", "KILL"  send the program that signal;
//   "change"                add a value to the end of the file named by
//                           SPRITECONV_DURING_WRITE_FILE, as an editor that
//                           saves it might.

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);
using Writev = ssize_t (*)(int, const iovec*, int);

Write RealWrite() {
  static const Write real = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  return real;
}

int calls = 0;

// Whether this call is the one to act at.
bool IsTheCall(int fd) {
  const char* what = std::getenv("SPRITECONV_DURING_WRITE");
  struct stat info {};
  if (what == nullptr || fd <= STDERR_FILENO || fstat(fd, &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    return false;
  }
  const char* call = std::getenv("SPRITECONV_DURING_WRITE_CALL");
  return ++calls == (call ? std::atoi(call) : 1);
}

void Act() {
  const std::string_view what = std::getenv("SPRITECONV_DURING_WRITE");
  if (what == "TERM") kill(getpid(), SIGTERM);
  if (what == "INT") kill(getpid(), SIGINT);
  if (what == "KILL") kill(getpid(), SIGKILL);
  if (what == "change") {
    const char* path = std::getenv("SPRITECONV_DURING_WRITE_FILE");
    const int fd = path ? open(path, O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    if (fd < 0 || RealWrite()(fd, ",0x12", 5) != 5) std::abort();
    close(fd);
  }
}

// Half of `size`, but at least a byte.
size_t Half(size_t size) { return size > 1 ? size / 2 : size; }

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t size) {
  if (size == 0 || !IsTheCall(fd)) return RealWrite()(fd, bytes, size);
  const ssize_t put = RealWrite()(fd, bytes, Half(size));
  Act();
  return put;
}

extern "C" ssize_t writev(int fd, const iovec* pieces, int count) {
  static const Writev real_writev = reinterpret_cast<Writev>(dlsym(RTLD_NEXT, "writev"));
  if (count <= 0 || pieces[0].iov_len == 0 || !IsTheCall(fd)) {
    return real_writev(fd, pieces, count);
  }
  const ssize_t put = RealWrite()(fd, pieces[0].iov_base, Half(pieces[0].iov_len));
  Act();
  return put;
}
