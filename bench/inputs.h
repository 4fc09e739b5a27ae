// Generated array text for the benchmarks, as a sprite tool writes it.

#ifndef SPRITECONV_BENCH_INPUTS_H_
#define SPRITECONV_BENCH_INPUTS_H_

#include <cstddef>
#include <string>

namespace bench {

// What a conversion is given: the sprite text and, for the mask conversion,
// the mask text.
struct Input {
  std::string layers;
  std::string mask;
  std::size_t size() const { return layers.size() + mask.size(); }
};

// About `bytes` bytes in all, in "name[] = {...};" arrays of values such as
// "0xab" (joiner, planes and mask) or "0xabcd" (two planes). Values are 16 to
// a line unless `one_line`, as pasted into a single-line field.
Input JoinerInput(std::size_t bytes, bool one_line = false);
Input PlanesInput(std::size_t bytes, bool one_line = false);
Input MaskInput(std::size_t bytes, bool one_line = false);
// Tiles of byte values, whole tiles of 64 values (NES, Game Boy, SNES and
// Master System tiles alike), for layout conversions; and 16-bit values, for
// splitting.
Input TilesInput(std::size_t bytes, bool one_line = false);
Input WordsInput(std::size_t bytes, bool one_line = false);
// The values of TilesInput(bytes) as ca65 writes them: a label, then
// "\t.byte $ab,$cd,..." lines of 16 values, each with a comment that numbers
// it ("; 0010").
Input AssemblerTilesInput(std::size_t bytes);

}  // namespace bench

#endif  // SPRITECONV_BENCH_INPUTS_H_
