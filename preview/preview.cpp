/*
 * Turns the values in a text into a grey picture and supplies the shared steps that pictures.cpp
 * also uses. Draw runs them in order: CheckOptions bounds the options, ReadNumbers finds and reads
 * the values and fixes the bits per value, Arrange checks that the values fill whole rows of tiles
 * and sizes the image, BitsOf ranks the planes into pixel bits, and Paint sets each value's strip
 * of pixels. Paint and Gather both walk model::Strips in the same order, so reading a picture back
 * visits exactly the pixels that drawing set. ColourOf turns a pixel index into the grey that is
 * shown for it.
 */
#include "preview/preview.h"

#include <algorithm>
#include <bit>
#include <string>

#include "model.h"

namespace preview {
namespace {

using conversions::Input;
using conversions::Place;
using conversions::Value;

// The hex digits that a value of kMaxBits bits takes, at 4 bits a digit.
constexpr std::size_t kMaxDigits = kMaxBits / 4;

static_assert(std::uint64_t{kMaxPixels} * 4 <= UINT32_MAX,
              "an image's pixels, even as RGBA, fit a 32-bit size_t");

// Adds an s for any count but 1: Count(2, "tile") gives "2 tiles" and Count(0, "value") gives "0
// values".
std::string Count(std::uint64_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string IsOrAre(std::uint64_t count, const char* noun) {
  return Count(count, noun) + (count == 1 ? " is" : " are");
}

Place PlaceOf(const Value& value) { return Place{Input::kText, value.begin, value.end}; }

// A value read as a number, with its count of significant bits (those after
// any leading zeros); the number holds only the last 64 of them.
struct Number {
  std::uint64_t value = 0;
  std::size_t significant_bits = 0;
};

// Only "0x" hex is read digit by digit here, so that its length can exceed 64 bits and still be
// measured; every other form goes through NumberOf.
Number Read(std::string_view text, std::size_t index, const Value& value) {
  Number number;
  const std::string_view written = text.substr(value.begin, value.end - value.begin);
  const conversions::Written how = conversions::WrittenOf(written);
  if (how.base != 16 || how.prefix != 2) {
    // Every other form was read as a number of its form already.
    if (!conversions::NumberOf(written, number.value)) {
      // A value that NumberOf can't read is marked as longer than any width, so ReadNumbers
      // refuses it at its bit check.
      number.significant_bits = kMaxBits + 1;  // more than 64 bits
    } else {
      number.significant_bits = static_cast<std::size_t>(std::bit_width(number.value));
    }
    return number;
  }
  // "0x" and its own characters, which may be any.
  bool digits = value.end - value.begin > 2;  // "0x" alone is no number at all
  std::size_t significant_digits = 0;
  for (std::size_t at = value.begin + 2; at < value.end; ++at) {
    const std::uint8_t digit = model::kDigitValue[static_cast<unsigned char>(text[at])];
    // A bad character is only noted and the loop runs on; the error is raised once the whole value
    // has been scanned.
    if (digit == model::kNoDigit) digits = false;
    // Leading zeros are not counted, so "0x00ff" has 2 significant digits even though 4 are
    // written.
    if (significant_digits > 0 || digit != 0) ++significant_digits;
    // Each shift drops the top nibble past 64 bits, so the number keeps the last 16 digits.
    number.value = (number.value << 4) | digit;
  }
  if (!digits) {
    throw PreviewError(model::NameOf(text, index, value) + " is not a hexadecimal number.",
                       PlaceOf(value));
  }
  // More significant digits than kMaxDigits can never fit; otherwise the bit width of the number
  // gives the count, for example 8 for 0xff.
  number.significant_bits = significant_digits > kMaxDigits
                                ? kMaxBits + 1
                                : static_cast<std::size_t>(std::bit_width(number.value));
  return number;
}

// Paints each value's bits into its strip of `pixels`, which start as 0.
void Paint(const model::Numbers& read, const layouts::Layout& layout,
           const model::Geometry& geometry, const model::PlaneBits& planes,
           const Options& options, Pixel* pixels) {
  // Strips gives each value's plane and first pixel in the same order that Gather uses.
  model::Strips strips(layout, read.numbers.size(), geometry);
  const int bits = read.bits;
  const bool msb_first = options.bit_order == BitOrder::kMsbFirst;
  // A mask bit of this value leaves its pixel out.
  const std::uint64_t leaves_out = options.mask == MaskBit::kTransparent ? 1 : 0;
  for (const std::uint64_t number : read.numbers) {
    const auto [plane, offset] = strips.Next();
    Pixel* out = pixels + offset;
    // From the leftmost pixel: its bit, and the step to the next pixel's.
    int shift = msb_first ? bits - 1 : 0;
    const int step = msb_first ? -1 : 1;
    if (plane == layouts::kMask) {
      for (int x = 0; x < bits; ++x, shift += step) {
        // A mask bit equal to leaves_out flags its pixel, which is the reverse of Gather's mask
        // test.
        if (((number >> shift) & 1) == leaves_out) out[x] |= kTransparent;
      }
    } else {
      const int bit = planes.bit[plane];
      for (int x = 0; x < bits; ++x, shift += step) {
        // Pixels start at 0, so OR-ing each plane's bit at planes.bit builds the colour index:
        // planes at bits 0 and 1 give indices 0 to 3.
        out[x] |= static_cast<Pixel>(((number >> shift) & 1) << bit);
      }
    }
  }
  // A flagged pixel may also have plane bits OR-ed in. Setting it to kTransparent itself leaves
  // every pixel either a colour index or exactly kTransparent, which are the only values
  // Palette::Check accepts.
  if (planes.has_mask) {
    std::replace_if(
        pixels, pixels + geometry.width * geometry.height,
        [](Pixel pixel) { return (pixel & kTransparent) != 0; }, kTransparent);
  }
}

}  // namespace

namespace model {

std::string NameOf(std::string_view text, std::size_t index, const Value& value) {
  // The value's number is counted from 1, followed by an excerpt of how it is written.
  return "Value " + std::to_string(index + 1) + " (" +
         conversions::Excerpt(text.substr(value.begin, value.end - value.begin)) + ")";
}

void CheckOptions(const Options& options) {
  // A value of 0 means "choose for me" for both bits and width; negative values and values above
  // the limits are refused before any text is read.
  if (options.bits < 0 || options.bits > kMaxBits) {
    throw std::invalid_argument(
        "Bits per value must be from 1 to " + std::to_string(kMaxBits) +
        ", or 0 for the width of the widest value, not " + std::to_string(options.bits) + ".");
  }
  if (options.width < 0 || options.width > kMaxGroupsPerRow) {
    throw std::invalid_argument("Groups per row must be from 1 to " +
                                std::to_string(kMaxGroupsPerRow) +
                                ", or 0 for the default, not " +
                                std::to_string(options.width) + ".");
  }
}

Numbers ReadNumbers(std::string_view text, const Options& options,
                    const conversions::ArrayChoice& arrays) {
  Numbers out;
  try {
    // The finder's error is raised again as a PreviewError, and its place in the text is kept.
    out.values = conversions::FindValues(text, Input::kText, arrays);
  } catch (const conversions::ConversionError& error) {
    throw PreviewError(error.what(), error.place());
  }
  const conversions::ValueIndex& values = out.values;
  if (values.empty()) {
    throw PreviewError("The text holds no values to draw.", Place{Input::kText, 0, text.size()});
  }

  out.numbers.resize(values.size());
  std::size_t widest = 0;  // index of the value of the most bits
  int widest_bits = 0;
  // The first value with more significant bits than any bits hold.
  std::size_t first_too_long = values.size();
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value value = values[i];
    const Number number = Read(text, i, value);
    out.numbers[i] = number.value;
    if (number.significant_bits > static_cast<std::size_t>(kMaxBits) &&
        first_too_long == values.size()) {
      first_too_long = i;
    }
    // The widest value is tracked only when bits is 0, and the first value with the most bits wins
    // a tie.
    if (options.bits == 0) {
      if (const int bits = values.bits(i); bits > widest_bits) {
        widest = i;
        widest_bits = bits;
      }
    }
  }
  int bits = options.bits;
  if (bits == 0) {
    // With automatic width there is no bit count that a value wider than kMaxBits could be checked
    // against, so it is refused by itself here.
    if (widest_bits > kMaxBits) {
      const Value value = values[widest];
      const std::size_t digits = value.end - value.begin - 2;
      throw PreviewError(NameOf(text, widest, value) + " has " + std::to_string(digits) +
                             " digits; the preview draws values of at most 16 digits (64 bits).",
                         PlaceOf(value));
    }
    bits = widest_bits;
  }
  // With bits 4 the mask covers bit 4 and above, so 0x13 is refused. At 64 bits the mask is 0,
  // which avoids shifting by 64.
  const std::uint64_t too_wide = bits >= kMaxBits ? 0 : ~std::uint64_t{0} << bits;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A value already marked too long is refused even if its low 64 bits would pass the mask.
    if ((out.numbers[i] & too_wide) != 0 || i == first_too_long) {
      throw PreviewError(NameOf(text, i, values[i]) + " does not fit in " +
                             Count(static_cast<std::size_t>(bits), "bit") + ".",
                         PlaceOf(values[i]));
    }
  }
  out.bits = bits;
  return out;
}

PlaneBits BitsOf(const layouts::Layout& layout, LowPlane low_plane) {
  PlaneBits bits;
  const std::vector<layouts::Plane> planes = layout.planes();  // ascending, mask last
  bits.has_mask = !planes.empty() && planes.back() == layouts::kMask;
  const int count = static_cast<int>(planes.size()) - (bits.has_mask ? 1 : 0);
  for (int rank = 0; rank < count; ++rank) {
    // Ranks are assigned in ascending plane order. For planes {0, 1, m} with kFirst, plane 0 gets
    // bit 0 and plane 1 gets bit 1; otherwise the bits are reversed.
    bits.bit[planes[static_cast<std::size_t>(rank)]] =
        low_plane == LowPlane::kFirst ? rank : count - 1 - rank;
  }
  // Two planes give 4 colours; a layout of the mask alone gives 1.
  bits.colours = 1 << count;
  return bits;
}

Geometry Arrange(const conversions::ValueIndex& values, const layouts::Layout& layout, int bits,
                 int width) {
  const std::size_t count = values.size();
  try {
    layouts::CheckFills(layout, count,
                        [&values](std::size_t i) { return PlaceOf(values[i]); });
  } catch (const conversions::ConversionError& error) {
    throw PreviewError(error.what(), error.place());
  }
  Geometry g;
  g.bits = static_cast<std::size_t>(bits);
  g.block = layout.block();
  g.tile_height = layout.rows() > 0 ? layout.rows() : 1;
  // Values are split evenly over the planes, and a tile takes block × tile_height values of each
  // plane.
  const std::size_t per_plane = count / layout.plane_count();
  const std::size_t tiles = per_plane / g.block / g.tile_height;
  g.tiles_per_row = static_cast<std::size_t>(width > 0 ? width : DefaultWidth(layout, tiles));

  // Ten tiles at 4 a row leave 2 in the last row, so 2 tiles are missing and the text is refused.
  if (const std::size_t left = tiles % g.tiles_per_row; left != 0) {
    // The place covers the values of the unfilled row, of every plane.
    const layouts::Order order(layout, count);
    // This is the index, within each plane, of the first value of the unfilled row.
    const std::size_t first = (tiles - left) * g.tile_height * g.block;
    std::size_t begin = count;
    std::size_t end = 0;
    for (const layouts::Plane plane : layout.planes()) {
      // The error's place spans from the earliest to the latest text position of that row's
      // values, across all planes.
      begin = std::min(begin, order.PositionOf({plane, first}));
      end = std::max(end, order.PositionOf({plane, per_plane - 1}));
    }
    const std::uint64_t missing = g.tiles_per_row - left;
    std::string sentence;
    if (layout.rows() > 0) {
      sentence = "The tiles don't fill the last row of the picture: " +
                 IsOrAre(missing, "tile") + " missing (a row takes " +
                 Count(g.tiles_per_row, "tile") + ", and the text has " + Count(tiles, "tile") +
                 " of " + Count(count / tiles, "value") + ").";
    } else {
      const std::uint64_t group = layout.plane_count() * g.block;
      sentence = "The values don't fill the last pixel row: " +
                 IsOrAre(missing * group, "value") + " missing (a row takes " +
                 (group == 1 ? Count(g.tiles_per_row, "value")
                             : Count(g.tiles_per_row, "group") + " of " + Count(group, "value")) +
                 ", and the text has " + Count(count, "value") + ").";
    }
    throw PreviewError(sentence, Place{Input::kText, values[begin].begin, values[end].end});
  }

  // In 64 bits, and divided rather than multiplied, so that nothing wraps.
  const std::uint64_t image_width = std::uint64_t{g.tiles_per_row} * g.block * g.bits;
  const std::uint64_t image_height = std::uint64_t{tiles / g.tiles_per_row} * g.tile_height;
  // The bound is tested by division, so no product can wrap before the check.
  if (image_height > kMaxPixels / image_width) {
    throw PreviewError("The image would be " + std::to_string(image_width) + " × " +
                           std::to_string(image_height) + " pixels; the preview draws at most " +
                           std::to_string(kMaxPixels) + " pixels.",
                       Place{Input::kText, values.front().begin, values.back().end});
  }
  g.width = static_cast<std::size_t>(image_width);
  g.height = static_cast<std::size_t>(image_height);
  return g;
}

}  // namespace model

layouts::Layout PlanesLayout(int planes) {
  // Three planes means two bit planes and a mask.
  switch (planes) {
    case 1:
      return layouts::Parse("0");
    case 2:
      return layouts::Parse("0,1");
    case 3:
      return layouts::Parse("0,1,m");
    default:
      throw std::invalid_argument("Planes must be 1, 2 or 3, not " + std::to_string(planes) +
                                  ".");
  }
}

int DefaultWidth(const layouts::Layout& layout, std::size_t tiles) {
  // A layout with no tile rows defaults to one group a row.
  if (layout.rows() == 0) return 1;
  // The default is the largest divisor of tiles that is at most 16: 24 tiles give 12 a row, 17
  // give 1.
  int width = 16;
  while (width > 1 && tiles % static_cast<std::size_t>(width) != 0) --width;
  return width;
}

Image Draw(std::string_view text, const layouts::Layout& layout, const Options& options,
           const conversions::ArrayChoice& arrays) {
  // The order matters. The options are bounded first, Arrange needs the bits that ReadNumbers
  // chose, and BitsOf ranks the planes by options.low_plane.
  model::CheckOptions(options);
  const model::Numbers read = model::ReadNumbers(text, options, arrays);
  const model::Geometry geometry = model::Arrange(read.values, layout, read.bits, options.width);
  const model::PlaneBits planes = model::BitsOf(layout, options.low_plane);

  Image image;
  image.width = geometry.width;
  image.height = geometry.height;
  image.colours = planes.colours;
  image.bits = read.bits;
  image.tiles_per_row = static_cast<int>(geometry.tiles_per_row);
  // Zeroed because Paint only ORs bits into the pixels.
  image.pixels.assign(geometry.width * geometry.height, 0);
  Paint(read, layout, geometry, planes, options, image.pixels.data());
  return image;
}

Rgba ColourOf(Pixel pixel, int colours) {
  // An index outside the palette gets a default-constructed Rgba; a single colour is drawn black.
  if (colours < 1 || pixel >= colours) return {};
  if (colours == 1) return {0, 0, 0, 255};
  // Evenly spaced greys from white (index 0) to black (the last index).
  const auto level = static_cast<std::uint8_t>(255 - 255 * pixel / (colours - 1));
  return {level, level, level, 255};
}

}  // namespace preview
