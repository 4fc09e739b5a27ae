// Inside the preview library: how a text's values are read as numbers and
// where each value's bits stand in the picture. Draw and the way back from a
// picture (Encode, Repaint) both work from these, so that one is the exact
// inverse of the other.

#ifndef SPRITECONV_PREVIEW_MODEL_H_
#define SPRITECONV_PREVIEW_MODEL_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace preview::model {

// The value of each hexadecimal digit, upper or lower case, and kNoDigit for
// every other byte.
inline constexpr std::uint8_t kNoDigit = 0xff;
inline constexpr std::array<std::uint8_t, 256> kDigitValue = [] {
  std::array<std::uint8_t, 256> digits{};
  digits.fill(kNoDigit);
  for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    digits['a' + i] = static_cast<std::uint8_t>(10 + i);
    digits['A' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return digits;
}();

// Throws std::invalid_argument for options out of range.
void CheckOptions(const Options& options);

// A text's values, read as numbers.
struct Numbers {
  conversions::ValueIndex values;
  std::vector<std::uint64_t> numbers;  // one for each value
  int bits = 0;  // the options' bits, or the default from the widest value
};

// Finds and reads the values of the arrays `arrays` chooses in `text`, with
// the refusals that Draw lists for values (FindValues's, no values, not
// hexadecimal, too wide).
Numbers ReadNumbers(std::string_view text, const Options& options,
                    const conversions::ArrayChoice& arrays = {});

// "Value 3 (0xefgh)", for the start of a sentence; `index` from 0.
std::string NameOf(std::string_view text, std::size_t index,
                   const conversions::Value& value);

// Which bit of a pixel's colour each plane gives.
struct PlaneBits {
  int colours = 2;        // 2^n for n bit planes; 1 for the mask alone
  bool has_mask = false;
  int bit[layouts::kMask + 1] = {};  // of a bit plane of the layout
};
PlaneBits BitsOf(const layouts::Layout& layout, LowPlane low_plane);

// How the tiles of a picture are arranged.
struct Geometry {
  std::size_t bits = 0;          // pixels of a strip (one value of each plane)
  std::size_t block = 1;         // strips side by side in a tile row
  std::size_t tile_height = 1;   // tile rows in a tile
  std::size_t tiles_per_row = 1;
  std::size_t width = 0;         // pixels
  std::size_t height = 0;
};

// The geometry of the picture that `values` draw in `layout` at `bits`, with
// the width option `width` (0: the default), and the refusals that Draw
// lists for tiles, rows and size.
Geometry Arrange(const conversions::ValueIndex& values,
                 const layouts::Layout& layout, int bits, int width);

// The offsets in an image's pixels (y x width + x) of the leftmost pixels
// of strips 0, 1, 2, ... in turn: where a plane's values 0, 1, 2, ... are
// drawn. Time constant per strip, without a division.
class StripWalker {
 public:
  StripWalker() = default;
  explicit StripWalker(const Geometry& geometry) : geometry_(&geometry) {}

  std::size_t Next() {
    const Geometry& g = *geometry_;
    const std::size_t offset = tile_ + row_ * g.width + value_ * g.bits;
    if (++value_ < g.block) return offset;
    value_ = 0;
    if (++row_ < g.tile_height) return offset;
    row_ = 0;
    tile_ += g.block * g.bits;
    if (++column_ < g.tiles_per_row) return offset;
    column_ = 0;
    // From the right end of the row of tiles to the left of the next.
    tile_ += (g.tile_height - 1) * g.width;
    return offset;
  }

 private:
  const Geometry* geometry_ = nullptr;
  std::size_t tile_ = 0;  // the offset of the tile's top left pixel
  std::size_t column_ = 0;
  std::size_t row_ = 0;
  std::size_t value_ = 0;
};

// Each value of a text of `count` values in `layout`, in text order: its
// plane, and the offset of the leftmost pixel of its strip. Draw paints by
// it and the way back gathers by it, so that both walk alike.
class Strips {
 public:
  struct Strip {
    layouts::Plane plane;
    std::size_t offset;
  };

  Strips(const layouts::Layout& layout, std::size_t count, const Geometry& geometry)
      : order_(layout, count), slots_(order_) {
    strips_.fill(StripWalker(geometry));
  }
  Strips(const Strips&) = delete;  // slots_ refers to order_

  Strip Next() {
    const layouts::Plane plane = slots_.Next().plane;
    return {plane, strips_[static_cast<std::size_t>(plane)].Next()};
  }

 private:
  layouts::Order order_;
  layouts::SlotWalker slots_;
  std::array<StripWalker, layouts::kMask + 1> strips_;
};

}  // namespace preview::model

#endif  // SPRITECONV_PREVIEW_MODEL_H_
