#include "cli/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {
namespace {

// Reading with libpng: libpng reports a failure by longjmp to the setjmp of
// its caller, so the two functions below that call it hold nothing that
// needs destroying, and every buffer they fill is made before by their
// caller.

// What libpng reads from: the file's bytes, then the IEND chunk that the
// file lacks, if it does; and the sentence of its failure.
struct ReadState {
  std::string_view file;
  std::string_view end;
  std::size_t at = 0;  // in the file, then on into `end`
  char failure[160] = {};
};

void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (count > state->file.size() + state->end.size() - state->at) {
    png_error(png, "the file ends inside the picture");
  }
  while (count > 0) {
    const std::string_view rest = state->at < state->file.size()
                                      ? state->file.substr(state->at)
                                      : state->end.substr(state->at - state->file.size());
    const std::size_t part = std::min(count, rest.size());
    std::memcpy(out, rest.data(), part);
    out += part;
    count -= part;
    state->at += part;
  }
}

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
  std::snprintf(state->failure, sizeof state->failure, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The header of a PNG, as read.
struct Header {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  bool key_colour = false;  // a tRNS chunk in a grey or RGB PNG
  int palette_entries = 0;
  png_color palette[256] = {};
  int alpha_entries = 0;
  png_byte palette_alpha[256] = {};
};

// Reads the header into `header`; false where libpng failed.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &header->width, &header->height, &header->bit_depth,
               &header->colour_type, nullptr, nullptr, nullptr);
  png_bytep alpha = nullptr;
  int alpha_entries = 0;
  if (png_get_tRNS(png, info, &alpha, &alpha_entries, nullptr) != 0) {
    if (header->colour_type == PNG_COLOR_TYPE_PALETTE) {
      header->alpha_entries = std::min(alpha_entries, 256);
      std::memcpy(header->palette_alpha, alpha, static_cast<std::size_t>(header->alpha_entries));
    } else {
      header->key_colour = true;
    }
  }
  png_colorp palette = nullptr;
  if (png_get_PLTE(png, info, &palette, &header->palette_entries) != 0) {
    header->palette_entries = std::min(header->palette_entries, 256);
    std::memcpy(header->palette, palette,
                sizeof(png_color) * static_cast<std::size_t>(header->palette_entries));
  }
  return true;
}

// Reads `height` rows of `row_bytes` each into `pixels`. A picture that is
// not interlaced grows `pixels` a row at a time as its rows are decoded
// (within its capacity, made beforehand without being touched), so that a
// file whose data ends early takes memory for the rows it holds, not for
// the size it claims; an interlaced one, whose passes visit every row, has
// room made for all of them at once. libpng's failures leave by longjmp.
void ReadRows(png_structp png, int passes, std::size_t height, std::size_t row_bytes,
              std::vector<std::uint8_t>* pixels) {
  if (passes > 1) pixels->resize(height * row_bytes);
  for (int pass = 0; pass < passes; ++pass) {
    for (std::size_t y = 0; y < height; ++y) {
      if (pixels->size() < (y + 1) * row_bytes) pixels->resize((y + 1) * row_bytes);
      png_read_row(png, pixels->data() + y * row_bytes, nullptr);
    }
  }
}

// Reads the pixels into `pixels`, `row_bytes` a row, as RGBA or, for an
// indexed PNG, as entries; false where libpng failed.
bool ReadPixels(png_structp png, png_infop info, const Header* header, std::size_t row_bytes,
                std::vector<std::uint8_t>* pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  if (header->colour_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_packing(png);  // entries of 1, 2 or 4 bits to a byte each
  } else {
    png_set_expand_gray_1_2_4_to_8(png);
    if (header->key_colour) png_set_tRNS_to_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  ReadRows(png, passes, header->height, row_bytes, pixels);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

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

PngPixels DecodePng(std::string_view bytes) {
  // What the header shows is refused before libpng reads a byte.
  const preview::PngHeader claimed = preview::ReadPngHeader(bytes);
  preview::CheckPngHeader(claimed, bytes.size());
  ReadState state;
  state.file = bytes;
  if (preview::LacksPngEnd(bytes)) state.end = preview::kPngEnd;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  struct Free {
    png_structp* png;
    png_infop* info;
    ~Free() { png_destroy_read_struct(png, info, nullptr); }
  } free_later{&png, &info};
  if (png == nullptr || info == nullptr) throw std::bad_alloc();
  png_set_read_fn(png, &state, ReadBytes);
  // Any side that PNG allows: CheckPngHeader has kept the pixels within
  // the preview's.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);

  const auto broken = [&state] {
    return std::runtime_error(std::string("The PNG can't be read: libpng says \"") +
                              state.failure + "\".");
  };
  Header header;
  if (!ReadHeader(png, info, &header)) throw broken();
  PngPixels out;
  out.width = header.width;
  out.height = header.height;
  out.indexed = header.colour_type == PNG_COLOR_TYPE_PALETTE;
  const std::size_t row_bytes = out.width * (out.indexed ? 1 : 4);
  // Room, not yet memory: pages are taken as rows are written.
  out.pixels.reserve(row_bytes * out.height);
  if (!ReadPixels(png, info, &header, row_bytes, &out.pixels)) throw broken();
  for (int i = 0; i < header.palette_entries; ++i) {
    const png_color& colour = header.palette[i];
    out.palette.push_back(
        {colour.red, colour.green, colour.blue, i < header.alpha_entries ? header.palette_alpha[i]
                                                                         : png_byte{255}});
  }
  return out;
}

PngPixels PartOf(const PngPixels& png, std::size_t top, std::size_t width, std::size_t height) {
  PngPixels part;
  part.width = width;
  part.height = height;
  part.indexed = png.indexed;
  part.palette = png.palette;
  const std::size_t bytes = png.indexed ? 1 : 4;
  part.pixels.reserve(width * height * bytes);
  for (std::size_t y = top; y < top + height; ++y) {
    const auto row = png.pixels.begin() + static_cast<std::ptrdiff_t>(y * png.width * bytes);
    part.pixels.insert(part.pixels.end(), row, row + static_cast<std::ptrdiff_t>(width * bytes));
  }
  return part;
}

bool IsTransparent(const PngPixels& png, std::size_t x, std::size_t y) {
  const std::size_t at = y * png.width + x;
  if (!png.indexed) return png.pixels[4 * at + 3] == 0;
  const std::uint8_t entry = png.pixels[at];
  return entry < png.palette.size() && png.palette[entry].alpha == 0;
}

preview::Image ImageOf(const PngPixels& png, const layouts::Layout& layout) {
  return png.indexed
             ? preview::ImageFromIndices(png.pixels, png.width, png.height, png.palette, layout)
             : preview::ImageFromRgba(png.pixels, png.width, png.height, layout);
}

}  // namespace cli
