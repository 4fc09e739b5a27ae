// A drawn preview as a PNG file, encoded by libpng.

#ifndef SPRITECONV_CLI_PNG_H_
#define SPRITECONV_CLI_PNG_H_

#include <cstddef>
#include <string>

#include "preview/preview.h"

namespace cli {

// The largest width or height of a PNG that EncodePng writes (what libpng
// reads without being told otherwise), and the most pixels in all (1 GiB of
// RGBA while it is encoded).
inline constexpr std::size_t kMaxPngSide = 1'000'000;
inline constexpr std::size_t kMaxPngPixels = std::size_t{1} << 28;

// The bytes of a PNG file (8-bit RGBA) that shows `image` with each pixel
// `scale` x `scale`, in the colours of preview::ColourOf; transparent pixels
// have alpha 0. Throws std::runtime_error, with a sentence, for an image
// larger than the limits above once scaled, or when libpng fails.
std::string EncodePng(const preview::Image& image, int scale);

}  // namespace cli

#endif  // SPRITECONV_CLI_PNG_H_
