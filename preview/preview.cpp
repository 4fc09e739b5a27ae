#include "preview/preview.h"

#include <string>

namespace preview {
namespace {

using conversions::Input;
using conversions::Place;
using conversions::Value;

constexpr std::size_t kMaxDigits = kMaxBits / 4;

static_assert(std::uint64_t{kMaxGroupsPerRow} * kMaxPlanes <= UINT32_MAX &&
                  std::uint64_t{kMaxGroupsPerRow} * kMaxBits <= UINT32_MAX &&
                  kMaxPixels <= UINT32_MAX / 4,
              "every size that Draw and its callers work out (a row's values, "
              "the image's width, its pixels as RGBA) fits a 32-bit size_t");

std::string Count(std::size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// "Value 3 (0xefgh)", for the start of a sentence.
std::string Name(std::string_view text, std::size_t index, const Value& value) {
  return "Value " + std::to_string(index + 1) + " (" +
         conversions::Excerpt(text.substr(value.begin, value.end - value.begin)) +
         ")";
}

Place PlaceOf(const Value& value) {
  return Place{Input::kText, value.begin, value.end};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void CheckLayout(const Layout& layout) {
  if (layout.planes < 1 || layout.planes > kMaxPlanes) {
    throw std::invalid_argument("Planes must be 1, 2 or 3, not " +
                                std::to_string(layout.planes) + ".");
  }
  if (layout.bits < 0 || layout.bits > kMaxBits) {
    throw std::invalid_argument(
        "Bits per value must be from 1 to " + std::to_string(kMaxBits) +
        ", or 0 for the width of the widest value, not " +
        std::to_string(layout.bits) + ".");
  }
  if (layout.width < 1 || layout.width > kMaxGroupsPerRow) {
    throw std::invalid_argument(
        "Groups per row must be from 1 to " + std::to_string(kMaxGroupsPerRow) +
        ", not " + std::to_string(layout.width) + ".");
  }
}

// A value read as a number, with its count of significant digits (those after
// any leading zeros); the number holds only the last 16 of them.
struct Number {
  std::uint64_t value = 0;
  std::size_t significant_digits = 0;
};

Number Read(std::string_view text, std::size_t index, const Value& value) {
  Number number;
  if (value.end - value.begin <= 2) {  // "0x" alone is no number at all
    throw PreviewError(
        Name(text, index, value) + " is not a hexadecimal number.",
        PlaceOf(value));
  }
  for (std::size_t at = value.begin + 2; at < value.end; ++at) {
    const int digit = HexDigit(text[at]);
    if (digit < 0) {
      throw PreviewError(
          Name(text, index, value) + " is not a hexadecimal number.",
          PlaceOf(value));
    }
    if (number.significant_digits > 0 || digit != 0) {
      ++number.significant_digits;
    }
    number.value = (number.value << 4) | static_cast<std::uint64_t>(digit);
  }
  return number;
}

bool Fits(const Number& number, int bits) {
  if (number.significant_digits > kMaxDigits) return false;
  return bits >= kMaxBits || (number.value >> bits) == 0;
}

}  // namespace

Image Draw(std::string_view text, const Layout& layout) {
  CheckLayout(layout);

  conversions::ValueIndex values;
  try {
    values = conversions::FindValues(text, Input::kText);
  } catch (const conversions::ConversionError& error) {
    throw PreviewError(error.what(), error.place());
  }
  if (values.empty()) {
    throw PreviewError("The text holds no values to draw.",
                       Place{Input::kText, 0, text.size()});
  }

  std::vector<std::uint64_t> numbers(values.size());
  std::size_t widest = 0;  // index of the value with the most digits
  int bits = layout.bits;
  {
    std::vector<Number> read(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      read[i] = Read(text, i, values[i]);
      if (values[i].end - values[i].begin > values[widest].end - values[widest].begin) {
        widest = i;
      }
    }
    if (bits == 0) {
      const std::size_t digits = values[widest].end - values[widest].begin - 2;
      if (digits > kMaxDigits) {
        throw PreviewError(Name(text, widest, values[widest]) + " has " +
                               std::to_string(digits) +
                               " digits; the preview draws values of at most "
                               "16 digits (64 bits).",
                           PlaceOf(values[widest]));
      }
      bits = static_cast<int>(4 * digits);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (!Fits(read[i], bits)) {
        throw PreviewError(Name(text, i, values[i]) + " does not fit in " +
                               Count(static_cast<std::size_t>(bits), "bit") +
                               ".",
                           PlaceOf(values[i]));
      }
      numbers[i] = read[i].value;
    }
  }

  const std::size_t planes = static_cast<std::size_t>(layout.planes);
  const std::size_t groups_per_row = static_cast<std::size_t>(layout.width);
  const std::size_t values_per_row = groups_per_row * planes;
  const std::size_t left_over = values.size() % values_per_row;
  if (left_over != 0) {
    const std::size_t missing = values_per_row - left_over;
    std::string row = planes == 1
                          ? Count(groups_per_row, "value")
                          : Count(groups_per_row, "group") + " of " +
                                std::to_string(planes) + " values";
    throw PreviewError(
        "The values don't fill the last pixel row: " + Count(missing, "value") +
            (missing == 1 ? " is" : " are") + " missing (a row takes " + row +
            ", and the text has " + Count(values.size(), "value") + ").",
        Place{Input::kText, values[values.size() - left_over].begin,
              values.back().end});
  }

  Image image;
  image.bits = bits;
  image.colours = planes == 1 ? 2 : 4;
  image.width = groups_per_row * static_cast<std::size_t>(bits);
  image.height = values.size() / values_per_row;
  // Divided, not multiplied: the product may not fit a size_t.
  if (image.height > kMaxPixels / image.width) {
    throw PreviewError("The image would be " + std::to_string(image.width) +
                           " × " + std::to_string(image.height) +
                           " pixels; the preview draws at most " +
                           std::to_string(kMaxPixels) + " pixels.",
                       Place{Input::kText, values.front().begin, values.back().end});
  }
  image.pixels.resize(image.width * image.height);

  const bool low_first = layout.low_plane == LowPlane::kFirst;
  const bool set_is_transparent = layout.mask == MaskBit::kTransparent;
  const bool msb_first = layout.bit_order == BitOrder::kMsbFirst;
  std::uint8_t* out = image.pixels.data();
  for (std::size_t group = 0; group < values.size(); group += planes) {
    const std::uint64_t first = numbers[group];
    const std::uint64_t low = planes == 1 || low_first ? first : numbers[group + 1];
    const std::uint64_t high = planes == 1 ? 0 : low_first ? numbers[group + 1] : first;
    for (int x = 0; x < bits; ++x) {
      const int bit = msb_first ? bits - 1 - x : x;
      std::uint8_t pixel =
          static_cast<std::uint8_t>(((low >> bit) & 1) | (((high >> bit) & 1) << 1));
      if (planes == 3 && (((numbers[group + 2] >> bit) & 1) != 0) == set_is_transparent) {
        pixel = kTransparent;
      }
      *out++ = pixel;
    }
  }
  return image;
}

Rgba ColourOf(std::uint8_t pixel, int colours) {
  if (colours < 2 || pixel >= colours) return {};
  // Evenly spaced greys from white (index 0) to black (the last index).
  const int grey = 255 - 255 * pixel / (colours - 1);
  const auto level = static_cast<std::uint8_t>(grey);
  return {level, level, level, 255};
}

}  // namespace preview
