// A drawn preview as a PNG file, encoded by libpng, and a PNG file's pixels
// read by libpng, to be written back into values.

#ifndef SPRITECONV_CLI_PNG_H_
#define SPRITECONV_CLI_PNG_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layouts/layouts.h"
#include "preview/preview.h"

namespace cli {

// The largest width or height of a PNG that EncodePng writes (what libpng,
// and so most programs, reads without being told otherwise), and the most
// pixels in all (1 GiB of RGBA while it is encoded). DecodePng reads any
// side that PNG allows.
inline constexpr std::size_t kMaxPngSide = 1'000'000;
inline constexpr std::size_t kMaxPngPixels = std::size_t{1} << 28;

// The bytes of a PNG file (8-bit RGBA) that shows `image` with each pixel
// `scale` x `scale`, in the colours of preview::ColourOf; transparent pixels
// have alpha 0. Throws std::runtime_error, with a sentence, for an image
// larger than the limits above once scaled, or when libpng fails.
std::string EncodePng(const preview::Image& image, int scale);

// A PNG file's pixels as they are stored, row by row from the top: red,
// green, blue and alpha, 4 bytes a pixel; or for an indexed PNG its palette
// entries, a byte a pixel, and its palette (alpha from its tRNS chunk). No
// gamma or colour correction is applied: a pixel is the numbers in the file.
struct PngPixels {
  std::size_t width = 0;
  std::size_t height = 0;
  bool indexed = false;
  std::vector<std::uint8_t> pixels;
  std::vector<preview::Rgba> palette;
};

// Reads a PNG file's bytes. PNGs of 8 bits a channel or fewer are read: grey
// (1, 2 and 4 bits scaled to 8 exactly, as PNG defines), grey and alpha,
// RGB and RGBA as RGBA (a colour made transparent by a tRNS chunk gets alpha
// 0, others 255), indexed PNGs as their entries. A file whole but for its
// IEND chunk is read as viewers read it (preview::LacksPngEnd).
// Throws preview::PictureError, before libpng reads the pixels, for what the
// header shows (preview::ReadPngHeader, preview::CheckPngHeader: no PNG,
// more pixels than the preview takes, 16 bits a channel, a size that the
// file's bytes can't hold); std::runtime_error, with libpng's sentence, for
// a PNG broken further in. A file refused once its pixels are read takes
// memory for the rows that it holds, not for the size its header claims.
PngPixels DecodePng(std::string_view bytes);

// The part of `png` of `width` x `height` pixels whose top left corner is
// its pixel (0, `top`), which must lie within it.
PngPixels PartOf(const PngPixels& png, std::size_t top, std::size_t width, std::size_t height);

// Whether pixel (x, y) of `png` is transparent: of alpha 0, its own or its
// palette entry's.
bool IsTransparent(const PngPixels& png, std::size_t x, std::size_t y);

// The preview's image of `png` for `layout`: preview::ImageFromIndices for
// an indexed PNG, preview::ImageFromRgba for the others. Throws what they
// throw.
preview::Image ImageOf(const PngPixels& png, const layouts::Layout& layout);

}  // namespace cli

#endif  // SPRITECONV_CLI_PNG_H_
