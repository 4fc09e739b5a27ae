// Replaces the global operator new and delete to count allocated bytes. The
// array and nothrow forms of the standard library call these, so they are
// counted too.

#include "heap_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocated{0};
}  // namespace

namespace bench {
std::size_t HeapBytesAllocated() {
  return allocated.load(std::memory_order_relaxed);
}
}  // namespace bench

void* operator new(std::size_t size) {
  allocated.fetch_add(size, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
