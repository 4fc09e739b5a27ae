// Preloaded into spriteconv-cli by its process test (LD_PRELOAD), this
// stands in for read(2) to change a file while the program reads it, at a
// point the test chooses rather than by timing luck. It reads the file named
// by SPRITECONV_CHANGE_FILE 4 KiB at a time, as a slow file system might,
// and right after the first read that returns bytes of it, it does what
// SPRITECONV_CHANGE says:
//   "shrink"   cut the file to half its size;
//   "grow"     add a value at its end;
//   "rewrite"  write it again, as long as it was.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool done = false;

bool IsTheFile(int fd, const char* path) {
  struct stat open_file {};
  struct stat named {};
  return fstat(fd, &open_file) == 0 && stat(path, &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

void Change(const char* path, std::string_view how) {
  struct stat info {};
  if (stat(path, &info) != 0) return;
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  if (how == "shrink") {
    if (ftruncate(fd, info.st_size / 2) != 0) std::abort();
  } else if (how == "grow") {
    if (pwrite(fd, ",0x12", 5, info.st_size) != 5) std::abort();
  } else if (how == "rewrite") {
    const std::string same_length(static_cast<std::size_t>(info.st_size), ' ');
    if (pwrite(fd, same_length.data(), same_length.size(), 0) < 0) std::abort();
  }
  close(fd);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real_read = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  const char* path = std::getenv("SPRITECONV_CHANGE_FILE");
  const char* how = std::getenv("SPRITECONV_CHANGE");
  if (path == nullptr || how == nullptr || !IsTheFile(fd, path)) {
    return real_read(fd, buffer, size);
  }
  const ssize_t got = real_read(fd, buffer, size < 4096 ? size : 4096);
  if (!done && got > 0) {
    done = true;
    Change(path, how);
  }
  return got;
}
