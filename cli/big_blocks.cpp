// The global operator new and delete of spriteconv-cli. Blocks of 4 MiB and
// more, in practice the result of a conversion, are mapped straight from the
// kernel at a 2 MiB boundary and marked for huge pages (madvise), where the
// kernel grants them. On ordinary 4 KiB pages, the first writes into a fresh
// 16 MiB result take thousands of page faults, as long as the conversion
// itself; on 2 MiB pages they take eight. Smaller blocks come from malloc.
//
// The array, nothrow and sized forms of the standard library call these two.
// Under AddressSanitizer they are left out, so that its own operator new
// keeps checking every block.

#if !defined(__SANITIZE_ADDRESS__)

#include <sys/mman.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kBigBlock = std::size_t{4} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The blocks mapped here, few at any time; a new block that finds no free
// slot comes from malloc.
struct Mapped {
  void* block = nullptr;
  std::size_t size = 0;
};
std::mutex mapped_mutex;
std::array<Mapped, 16> mapped;
std::size_t mapped_count = 0;  // guarded by mapped_mutex

std::size_t RoundUp(std::size_t size, std::size_t unit) {
  return (size + unit - 1) / unit * unit;
}

// A block of at least `size` bytes on huge-page boundaries, or nullptr.
void* MapBigBlock(std::size_t size) {
  if (size > SIZE_MAX - 2 * kHugePage) return nullptr;
  const std::size_t length = RoundUp(size, kHugePage);
  const std::lock_guard<std::mutex> lock(mapped_mutex);
  if (mapped_count == mapped.size()) return nullptr;
  // Map one huge page more than needed and give back the ends around the
  // aligned block.
  const std::size_t reserve = length + kHugePage;
  void* area = mmap(nullptr, reserve, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) munmap(area, aligned - start);
  const std::size_t tail = reserve - (aligned - start) - length;
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  void* block = reinterpret_cast<void*>(aligned);
  madvise(block, length, MADV_HUGEPAGE);  // a hint: without it, 4 KiB pages
  for (Mapped& slot : mapped) {
    if (slot.block == nullptr) {
      slot = {block, length};
      ++mapped_count;
      break;
    }
  }
  return block;
}

// Unmaps `block` when it was mapped here; false otherwise.
bool UnmapBigBlock(void* block) {
  // Blocks mapped here start at a huge-page boundary, which few blocks from
  // malloc do: the others go back without taking the lock.
  if (reinterpret_cast<std::uintptr_t>(block) % kHugePage != 0) return false;
  const std::lock_guard<std::mutex> lock(mapped_mutex);
  if (mapped_count == 0) return false;
  for (Mapped& slot : mapped) {
    if (slot.block == block) {
      munmap(block, slot.size);
      slot = {};
      --mapped_count;
      return true;
    }
  }
  return false;
}

}  // namespace

void* operator new(std::size_t size) {
  if (size >= kBigBlock) {
    if (void* block = MapBigBlock(size)) return block;
  }
  for (;;) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void operator delete(void* block) noexcept {
  if (block != nullptr && !UnmapBigBlock(block)) std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
  ::operator delete(block);
}

#endif  // !defined(__SANITIZE_ADDRESS__)
