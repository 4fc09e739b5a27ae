#include "cli/png.h"

#include <png.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

std::string EncodePng(const preview::Image& image, int scale) {
  const std::size_t factor = scale < 1 ? 1 : static_cast<std::size_t>(scale);
  const std::size_t width = image.width * factor;
  const std::size_t height = image.height * factor;
  if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide ||
      width * height > kMaxPngPixels) {
    throw std::runtime_error("A PNG of " + std::to_string(width) + " x " +
                             std::to_string(height) +
                             " pixels is too large to write: each side may have up to " +
                             std::to_string(kMaxPngSide) + " pixels, the image up to " +
                             std::to_string(kMaxPngPixels) + ".");
  }

  // The rows of the PNG, each pixel repeated `factor` times across and each
  // row `factor` times down.
  constexpr std::size_t kChannels = 4;
  std::vector<std::uint8_t> rgba(width * height * kChannels);
  for (std::size_t y = 0; y < image.height; ++y) {
    std::uint8_t* row = rgba.data() + y * factor * width * kChannels;
    std::uint8_t* out = row;
    for (std::size_t x = 0; x < image.width; ++x) {
      const preview::Rgba colour = preview::ColourOf(image.at(x, y), image.colours);
      for (std::size_t i = 0; i < factor; ++i) {
        *out++ = colour.red;
        *out++ = colour.green;
        *out++ = colour.blue;
        *out++ = colour.alpha;
      }
    }
    for (std::size_t i = 1; i < factor; ++i) {
      std::copy(row, row + width * kChannels, row + i * width * kChannels);
    }
  }

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  std::string bytes;
  // The first call finds the size, the second writes.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
    bytes.resize(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr)) {
      bytes.resize(size);
      return bytes;
    }
  }
  const std::string message = png.message;
  png_image_free(&png);
  throw std::runtime_error("libpng could not write the image: " + message);
}

}  // namespace cli
