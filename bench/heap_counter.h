// Counts the bytes that the program asks of the heap through operator new.
// Linking heap_counter.cpp replaces the global operator new and delete.

#ifndef SPRITECONV_BENCH_HEAP_COUNTER_H_
#define SPRITECONV_BENCH_HEAP_COUNTER_H_

#include <cstddef>

namespace bench {

// Bytes allocated through operator new since the program started. Never
// decreases: freeing memory does not give bytes back.
std::size_t HeapBytesAllocated();

}  // namespace bench

#endif  // SPRITECONV_BENCH_HEAP_COUNTER_H_
