// The way back from a picture to values: Encode, NewData and Repaint, and
// reading a front end's colours into palette indices. Each walks the strips
// of the picture exactly as Draw paints them (model::StripWalker in the
// order of layouts::SlotWalker), so that it is Draw's exact inverse.

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "model.h"
#include "preview/preview.h"

namespace preview {
namespace {

using conversions::Input;
using conversions::Place;

// "#1a1a1a".
std::string Hex(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // "#", then two hex digits for each of three 8-bit channels, then the terminating null: 8 chars.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", red, green, blue);
  return text;
}

// What a layout draws, and which grey is which palette index.
struct Palette {
  // Set from BitsOf as 1 << count of bit planes, so it is 1 for a layout of the mask alone.
  int colours = 2;
  bool has_mask = false;
  // Indexed by the red level of an opaque grey, since all three channels of a palette grey are
  // equal.
  std::array<std::int16_t, 256> index_of_grey{};  // -1: no colour of the palette

  // Planes are ranked with LowPlane::kFirst whatever the options say: the count of colours and
  // has_mask don't depend on the rank order.
  explicit Palette(const layouts::Layout& layout) {
    const model::PlaneBits bits = model::BitsOf(layout, LowPlane::kFirst);
    colours = bits.colours;
    has_mask = bits.has_mask;
    // Filled with -1 first, so every level that no colour draws maps to "no colour". For 4
    // colours, levels 255, 170, 85 and 0 get indices 0 to 3.
    index_of_grey.fill(-1);
    for (int i = 0; i < colours; ++i) {
      index_of_grey[ColourOf(static_cast<Pixel>(i), colours).red] = static_cast<std::int16_t>(i);
    }
  }

  // "2 bit planes", "the mask alone".
  std::string Planes() const {
    if (colours == 1) return "the mask alone";
    // colours is a power of two, so this counts the planes back: 4 colours give 2, and 2 give 1.
    int planes = 0;
    while ((1 << planes) < colours) ++planes;
    return std::to_string(planes) + (planes == 1 ? " bit plane" : " bit planes");
  }

  // "#ffffff, #aaaaaa, #555555 or #000000, or alpha 0 for transparent".
  std::string Colours() const {
    std::string list;
    // Up to 16 colours are listed one by one; beyond that the rule that ColourOf applies is given
    // instead.
    if (colours <= 16) {
      for (int i = 0; i < colours; ++i) {
        // A separator goes before every colour but the first, with " or " before the last: 3
        // colours read "a, b or c".
        if (i > 0) list += i + 1 == colours ? " or " : ", ";
        const Rgba grey = ColourOf(static_cast<Pixel>(i), colours);
        list += Hex(grey.red, grey.green, grey.blue);
      }
    } else {
      list = "the " + std::to_string(colours) +
             " greys from #ffffff to #000000, 255 - 255 × n / " + std::to_string(colours - 1) +
             " (rounded down) for colour n";
    }
    if (has_mask) list += ", or alpha 0 for transparent";
    return list;
  }

  std::string Allowed() const {
    return "the colours the preview draws for " + Planes() + " are " + Colours() + ".";
  }

  // The palette index of an opaque colour of the palette, or -1.
  int IndexOf(const Rgba& colour) const {
    // Only an opaque grey can match, since every palette colour has equal channels and alpha 255;
    // anything else returns -1 before the table is read.
    if (colour.alpha != 255 || colour.red != colour.green || colour.green != colour.blue) {
      return -1;
    }
    return index_of_grey[colour.red];
  }

  // Whether `colour` is one of the palette's, transparent included.
  bool Has(const Rgba& colour) const {
    // A transparent colour counts only for a layout with a mask, and its RGB values are ignored.
    return IndexOf(colour) >= 0 || (colour.alpha == 0 && has_mask);
  }

  // The pixel of `colour`, which stands at x, y of a picture; refused where
  // it is none of the palette's.
  Pixel PixelOf(const Rgba& colour, std::size_t x, std::size_t y) const {
    // An exact palette grey is accepted first; only then is the colour examined for transparency
    // or for the error to raise.
    if (const int index = IndexOf(colour); index >= 0) return static_cast<Pixel>(index);
    const std::string hex = Hex(colour.red, colour.green, colour.blue);
    if (colour.alpha == 0) {
      // Check throws when the layout has no mask, so a transparent pixel is returned only for a
      // masked layout.
      Check(kTransparent, x, y);
      return kTransparent;
    }
    if (colour.alpha != 255) {
      throw PictureError(hex + " at alpha " + std::to_string(colour.alpha) +
                             " is neither opaque nor transparent; " + Allowed(),
                         x, y);
    }
    throw PictureError(hex + " is not one of the colours the preview draws for " + Planes() +
                           ": " + Colours() + ".",
                       x, y);
  }

  // Refuses a pixel that is no colour of the palette; `pixel` from an image
  // that a front end made, not from a file.
  void Check(Pixel pixel, std::size_t x, std::size_t y) const {
    if (pixel == kTransparent) {
      if (!has_mask) {
        throw PictureError("The pixel is transparent, but the layout has no mask; " + Allowed(),
                           x, y);
      }
    } else if (pixel >= colours) {
      throw PictureError("Colour " + std::to_string(pixel) + " is none of " + Planes() + "; " +
                             Allowed(),
                         x, y);
    }
  }
};

// The first test bounds width × height by kMaxPixels by division, so the test itself can't wrap.
// Because preview.cpp asserts that kMaxPixels × 4 fits 32 bits, the product below can't wrap
// either. A height of 0 skips the bound, and then only 0 bytes pass.
void CheckBytes(std::size_t given, std::size_t width, std::size_t height, std::size_t per_pixel) {
  if (height != 0 && width > kMaxPixels / height) {
    throw std::invalid_argument("A picture of " + std::to_string(width) + " × " +
                                std::to_string(height) + " pixels is more than the " +
                                std::to_string(kMaxPixels) + " that the preview takes.");
  }
  if (given != width * height * per_pixel) {
    throw std::invalid_argument("The picture's " + std::to_string(given) +
                                " bytes are not its " + std::to_string(width) + " × " +
                                std::to_string(height) + " pixels.");
  }
}

// The pixels start at 0 and are all overwritten by the caller. bits and tiles_per_row stay 0, as
// no values were read.
Image EmptyImage(std::size_t width, std::size_t height, const Palette& palette) {
  Image image;
  image.width = width;
  image.height = height;
  image.colours = palette.colours;
  image.bits = 0;
  image.tiles_per_row = 0;
  image.pixels.resize(width * height);
  return image;
}

// The values that the strips of `pixels` give, in text order, into `out`.
// Where `old` is given, a transparent pixel keeps the bits of old's value in
// every bit plane; otherwise it gives 0.
void Gather(const Pixel* pixels, const layouts::Layout& layout, const model::Geometry& geometry,
            const Options& options, const std::uint64_t* old, std::vector<std::uint64_t>& out) {
  // Bit ranks here follow options.low_plane, as in Paint; Palette only needs the colour count.
  const model::PlaneBits planes = model::BitsOf(layout, options.low_plane);
  // Strips yields each value's plane and the offset of its first pixel in Paint's order, which is
  // what makes Gather Paint's inverse.
  model::Strips strips(layout, out.size(), geometry);
  const int bits = static_cast<int>(geometry.bits);
  const bool msb_first = options.bit_order == BitOrder::kMsbFirst;
  // The mask bit of a pixel left out.
  const std::uint64_t leaves_out = options.mask == MaskBit::kTransparent ? 1 : 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto [plane, offset] = strips.Next();
    const Pixel* in = pixels + offset;
    // The value's bits from its top one down: the leftmost pixel first, or
    // the rightmost.
    int x = msb_first ? 0 : bits - 1;
    const int step = msb_first ? 1 : -1;
    std::uint64_t value = 0;
    if (plane == layouts::kMask) {
      for (int k = 0; k < bits; ++k, x += step) {
        // For the mask plane, a transparent pixel stores leaves_out and any other pixel stores its
        // opposite, the reverse of Paint's test.
        value = value << 1 | (in[x] == kTransparent ? leaves_out : 1 - leaves_out);
      }
    } else {
      // planes.bit gives the plane's bit within a pixel index.
      const int bit = planes.bit[plane];
      std::uint64_t hidden = 0;  // the bits under transparent pixels
      for (int k = 0; k < bits; ++k, x += step) {
        // A transparent pixel's bit planes give 0: kTransparent has no bit
        // below 8.
        value = value << 1 | ((in[x] >> bit) & 1);
        hidden = hidden << 1 | (in[x] == kTransparent ? 1 : 0);
      }
      // At 4 bits, MSB first, pixels 1, transparent, 0, 1 on a plane at bit 0 give value 0b1001
      // and hidden 0b0100. An old value of 0b0110 then makes 0b1101: only the transparent pixel's
      // bit comes from old.
      if (old != nullptr) value |= old[i] & hidden;
    }
    out[i] = value;
  }
}

}  // namespace

// Rank order doesn't change the count, so kFirst is passed.
int ColoursOf(const layouts::Layout& layout) {
  return model::BitsOf(layout, LowPlane::kFirst).colours;
}

Image ImageFromRgba(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height,
                    const layouts::Layout& layout) {
  // RGBA takes 4 bytes a pixel, in rows from the top.
  CheckBytes(rgba.size(), width, height, 4);
  const Palette palette(layout);
  Image image = EmptyImage(width, height, palette);
  const std::uint8_t* in = rgba.data();
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x, in += 4) {
      // PixelOf throws at the first pixel in row order that is no palette colour, naming its x and
      // y.
      image.pixels[y * width + x] = palette.PixelOf({in[0], in[1], in[2], in[3]}, x, y);
    }
  }
  return image;
}

// Reads in one of two ways. If every entry the picture uses is a preview colour, pixels map by
// colour; otherwise entry n means colour n. Each used entry is checked once, then every pixel is
// mapped through a 256-entry table.
Image ImageFromIndices(std::span<const std::uint8_t> indices, std::size_t width,
                       std::size_t height, std::span<const Rgba> entries,
                       const layouts::Layout& layout) {
  CheckBytes(indices.size(), width, height, 1);
  const Palette palette(layout);
  Image image = EmptyImage(width, height, palette);
  // Where the first pixel of each entry is, for the entries the picture uses.
  constexpr std::size_t kUnused = static_cast<std::size_t>(-1);
  // For each entry, the row-major position of its first pixel: x is position % width, y is
  // position / width.
  std::array<std::size_t, 256> first_at;
  first_at.fill(kUnused);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (first_at[indices[i]] == kUnused) first_at[indices[i]] = i;
  }
  // Read by colour where the picture uses the preview's own colours alone.
  bool by_colour = true;
  for (std::size_t entry = 0; entry < 256; ++entry) {
    if (first_at[entry] == kUnused) continue;
    // An index beyond the picture's palette is refused at the first pixel that uses it.
    if (entry >= entries.size()) {
      throw PictureError("Palette entry " + std::to_string(entry) +
                             " is not in the picture's palette of " +
                             std::to_string(entries.size()) + " entries.",
                         first_at[entry] % width, first_at[entry] / width);
    }
    by_colour = by_colour && palette.Has(entries[entry]);
  }
  // A picture that mixes the preview's colours, at other entries than their
  // numbers, with colours of its own is an exported preview with a stray
  // colour painted into it: say which pixel, not which entry.
  if (!by_colour) {
    // kUnused is the largest size_t, so std::min keeps the earliest stray pixel.
    std::size_t stray = kUnused;
    bool moved = false;
    for (std::size_t entry = 0; entry < 256; ++entry) {
      if (first_at[entry] == kUnused) continue;
      const int grey = palette.IndexOf(entries[entry]);  // -1 unless opaque
      if (grey >= 0 && static_cast<std::size_t>(grey) != entry) moved = true;
      if (!palette.Has(entries[entry])) stray = std::min(stray, first_at[entry]);
    }
    // Only when a preview grey sits at another entry than its number is the picture taken as an
    // edited preview. PixelOf then always throws at the stray pixel, since Has refused its colour.
    // Otherwise reading falls through to the by-entry rules.
    if (moved) {
      const std::size_t at = stray;
      palette.PixelOf(entries[indices[at]], at % width, at / width);
    }
  }
  // Each entry's pixel, checked once, at its first pixel.
  std::array<Pixel, 256> pixel_of{};
  for (std::size_t entry = 0; entry < 256; ++entry) {
    if (first_at[entry] == kUnused) continue;
    const std::size_t x = first_at[entry] % width;
    const std::size_t y = first_at[entry] / width;
    const Rgba colour = entries[entry];
    // By colour, the grey decides the pixel whatever the entry's number.
    if (by_colour) {
      pixel_of[entry] = palette.PixelOf(colour, x, y);
      continue;
    }
    // Built for each entry, but used only in the errors below.
    const std::string numbers = "an indexed picture of other colours than the preview's own is "
                                "read by entry, and its entries 0 to " +
                                std::to_string(palette.colours - 1) + " are the colours of " +
                                palette.Planes() +
                                (palette.has_mask ? ", an entry of alpha 0 transparent." : ".");
    const std::string name = "Palette entry " + std::to_string(entry);
    // Any entry of alpha 0 is transparent, whatever its RGB values, and needs a layout with a
    // mask.
    if (colour.alpha == 0) {
      palette.Check(kTransparent, x, y);
      pixel_of[entry] = kTransparent;
    } else if (colour.alpha != 255) {
      throw PictureError(name + " has alpha " + std::to_string(colour.alpha) +
                             ", neither opaque nor transparent; " + numbers,
                         x, y);
    } else if (entry >= static_cast<std::size_t>(palette.colours)) {
      // Entries at or above the colour count have no colour, for example entry 4 with 4 colours.
      throw PictureError(name + " is no colour of " + palette.Planes() + "; " + numbers, x, y);
    } else if (const int grey = palette.IndexOf(colour);
               grey >= 0 && static_cast<std::size_t>(grey) != entry) {
      // A preview grey must sit at its own number: #aaaaaa at entry 2 of a 4-colour palette is
      // refused, since it is drawn for colour 1.
      throw PictureError(name + " is " + Hex(colour.red, colour.green, colour.blue) +
                             ", which the preview draws for colour " + std::to_string(grey) +
                             ", not " + std::to_string(entry) + "; " + numbers,
                         x, y);
    } else {
      // Any other opaque colour, grey or not, becomes the entry's own number.
      pixel_of[entry] = static_cast<Pixel>(entry);
    }
  }
  for (std::size_t i = 0; i < indices.size(); ++i) image.pixels[i] = pixel_of[indices[i]];
  return image;
}

namespace {

// What Encode gives, and the tiles the values make.
struct Encoded {
  // One value for each strip, in the order in which Strips walks them.
  std::vector<std::uint64_t> values;
  model::Geometry geometry;
};

Encoded EncodePicture(const Image& picture, const layouts::Layout& layout,
                      const Options& options) {
  // The options are bounded before their bits and width are used.
  model::CheckOptions(options);
  CheckBytes(picture.pixels.size(), picture.width, picture.height, 1);
  if (picture.pixels.empty()) throw PictureError("The picture has no pixels.");

  model::Geometry g;
  // With no text there is no widest value to measure, so bits 0 means 8 here.
  g.bits = static_cast<std::size_t>(options.bits > 0 ? options.bits : 8);
  g.block = layout.block();
  g.tile_height = layout.rows() > 0 ? layout.rows() : 1;
  // A tile is block values side by side, each bits pixels wide. Block 2 at 8 bits gives tiles 16
  // pixels wide, so with 8 rows a 32 × 16 picture is 2 tiles a row.
  const std::uint64_t tile_width = std::uint64_t{g.block} * g.bits;
  if (picture.width % tile_width != 0 || picture.height % g.tile_height != 0) {
    throw PictureError("The picture is " + std::to_string(picture.width) + " × " +
                       std::to_string(picture.height) +
                       " pixels, which is no whole number of tiles of " +
                       std::to_string(tile_width) + " × " + std::to_string(g.tile_height) +
                       " pixels (layout " + layout.name() + " at " + std::to_string(g.bits) +
                       " bits a value).");
  }
  // The division is exact, since the width was just checked to be a multiple.
  g.tiles_per_row = static_cast<std::size_t>(picture.width / tile_width);
  // A width of 0 accepts whatever number of tiles the picture has.
  if (options.width > 0 && g.tiles_per_row != static_cast<std::size_t>(options.width)) {
    throw PictureError("The picture is " + std::to_string(g.tiles_per_row) +
                       (g.tiles_per_row == 1 ? " tile" : " tiles") +
                       " wide, but the width asked for is " +
                       std::to_string(options.width) + ".");
  }
  g.width = picture.width;
  g.height = picture.height;

  const Palette palette(layout);
  // Every pixel is checked before any value is built, so an error names the first bad pixel in row
  // order.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    palette.Check(picture.pixels[i], i % picture.width, i / picture.width);
  }
  // Each value of each plane holds `bits` pixels: no more values than pixels.
  std::vector<std::uint64_t> values(picture.pixels.size() / g.bits * layout.plane_count());
  Gather(picture.pixels.data(), layout, g, options, nullptr, values);
  return {std::move(values), g};
}

}  // namespace

std::vector<std::uint64_t> Encode(const Image& picture, const layouts::Layout& layout,
                                  const Options& options) {
  // The geometry is dropped here; NewData keeps it for its header line.
  return EncodePicture(picture, layout, options).values;
}

void CheckChannelBits(int bits) {
  // Depths of 8 or less pass, 0 included.
  if (bits <= 8) return;
  throw PictureError("The picture has " + std::to_string(bits) +
                     " bits a colour channel, and the preview's colours have 8: save it with "
                     "8 bits a channel (or as an indexed PNG) to write it back into values.");
}

void CheckArrayName(std::string_view name) {
  if (name.empty()) throw std::invalid_argument("An array needs a name.");
  // ASCII letters and the underscore only.
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  // The name must start with a letter or _ and hold only letters, digits and _: "_a1" passes, "1a"
  // and "a-b" fail.
  const bool identifier =
      letter(name.front()) && std::all_of(name.begin(), name.end(), [&](char c) {
        return letter(c) || (c >= '0' && c <= '9');
      });
  if (!identifier) {
    throw std::invalid_argument("\"" + conversions::Excerpt(name) +
                                "\" is no C identifier: an array's name is letters, digits "
                                "and _, and does not start with a digit.");
  }
  // C's keywords, C23's included, can't name an array either; nor can
  // C++'s, as the array is meant for C and C++ alike (the alternative
  // spellings of operators, such as "and", are keywords there too).
  static constexpr std::string_view kCKeywords[] = {
      "_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex", "_Decimal128",
      "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn", "_Static_assert",
      "_Thread_local", "alignas", "alignof", "auto", "bool", "break", "case", "char",
      "const", "constexpr", "continue", "default", "do", "double", "else", "enum", "extern",
      "false", "float", "for", "goto", "if", "inline", "int", "long", "nullptr", "register",
      "restrict", "return", "short", "signed", "sizeof", "static", "static_assert", "struct",
      "switch", "thread_local", "true", "typedef", "typeof", "typeof_unqual", "union",
      "unsigned", "void", "volatile", "while"};
  static constexpr std::string_view kCppKeywords[] = {
      "and", "and_eq", "asm", "bitand", "bitor", "catch", "char16_t", "char32_t", "char8_t",
      "class", "co_await", "co_return", "co_yield", "compl", "concept", "const_cast",
      "consteval", "constinit", "decltype", "delete", "dynamic_cast", "explicit", "export",
      "friend", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "operator", "or",
      "or_eq", "private", "protected", "public", "reinterpret_cast", "requires",
      "static_cast", "template", "this", "throw", "try", "typeid", "typename", "using",
      "virtual", "wchar_t", "xor", "xor_eq"};
  // The comparison is exact, so case matters: "Int" is accepted.
  const auto keyword_of = [name](std::span<const std::string_view> keywords) {
    return std::find(keywords.begin(), keywords.end(), name) != keywords.end();
  };
  // C's list is searched first, so a word such as bool, which is reserved in both languages, is
  // reported as C's.
  const char* const language = keyword_of(kCKeywords)     ? "C"
                               : keyword_of(kCppKeywords) ? "C++"
                                                          : nullptr;
  if (language != nullptr) {
    throw std::invalid_argument("\"" + std::string(name) + "\" is a keyword of " + language +
                                ", which can't name an array: choose another name.");
  }
}

std::string NewData(const Image& picture, const layouts::Layout& layout, const Options& options,
                    std::string_view name) {
  // The name is checked before encoding, so a bad name fails even for a good picture.
  CheckArrayName(name);
  const auto [values, geometry] = EncodePicture(picture, layout, options);
  const int bits = static_cast<int>(geometry.bits);
  // The hex digits and C type of the narrowest of four widths that holds bits: 12 bits give 4
  // digits in an unsigned short, and more than 32 give 16 in an unsigned long long.
  const int digits = bits <= 8 ? 2 : bits <= 16 ? 4 : bits <= 32 ? 8 : 16;
  const char* const type = bits <= 8    ? "unsigned char"
                           : bits <= 16 ? "unsigned short"
                           : bits <= 32 ? "unsigned long"
                                        : "unsigned long long";
  const std::size_t tiles_per_row = geometry.tiles_per_row;

  std::string text = "/* " + std::to_string(picture.width) + " x " +
                     std::to_string(picture.height) + " pixels: layout " + layout.pattern() + ", " +
                     std::to_string(bits) + (bits == 1 ? " bit" : " bits") + " a value, " +
                     std::to_string(tiles_per_row) + (tiles_per_row == 1 ? " tile" : " tiles") +
                     " a row */\n";
  text.append("const ").append(type).append(" ").append(name).append("[] = {\n");
  // Each value takes "0x", its digits, a comma and a space or an indent, which is about digits + 4
  // characters.
  text.reserve(text.size() + values.size() * static_cast<std::size_t>(digits + 4) + 8);
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // 16 values a line, with the first of each line indented by two spaces.
    text += i % 16 == 0 ? "  0x" : " 0x";
    // Nibbles are written from the top down, zero-padded: with 4 digits, 0x1a3 is written 01a3.
    for (int d = digits - 1; d >= 0; --d) text += kHex[(values[i] >> (4 * d)) & 15];
    if (i + 1 < values.size()) text += ',';
    // A newline goes after every 16th value and after the last one.
    if (i % 16 == 15 || i + 1 == values.size()) text += '\n';
  }
  text += "};\n";
  return text;
}

// What RepaintTarget reads of its text once.
struct RepaintTarget::Read {
  // What the constructor derives from the text, kept so that each Repaint reuses it rather than
  // reading the text again.
  layouts::Layout layout;
  Options options;
  model::Numbers numbers;
  model::Geometry geometry;
};

RepaintTarget::RepaintTarget(std::string_view text, const layouts::Layout& layout,
                             const Options& options, const conversions::ArrayChoice& arrays)
    : text_(text) {
  // The same steps as Draw up to Arrange, so width() and height() equal those of Draw's picture.
  model::CheckOptions(options);
  model::Numbers numbers = model::ReadNumbers(text, options, arrays);
  const model::Geometry geometry = model::Arrange(numbers.values, layout, numbers.bits,
                                                  options.width);
  read_ = std::make_unique<const Read>(Read{layout, options, std::move(numbers), geometry});
}

RepaintTarget::RepaintTarget(RepaintTarget&&) noexcept = default;
RepaintTarget& RepaintTarget::operator=(RepaintTarget&&) noexcept = default;
RepaintTarget::~RepaintTarget() = default;

std::size_t RepaintTarget::width() const { return read_->geometry.width; }
std::size_t RepaintTarget::height() const { return read_->geometry.height; }

// Only the exact size of the text's preview is accepted.
void RepaintTarget::CheckSize(std::size_t width, std::size_t height) const {
  const model::Geometry& g = read_->geometry;
  if (width != g.width || height != g.height) {
    throw PictureError("The picture is " + std::to_string(width) + " × " +
                       std::to_string(height) + " pixels, but the preview of the text is " +
                       std::to_string(g.width) + " × " + std::to_string(g.height) + " pixels.");
  }
}

std::string Repaint(std::string_view text, const Image& picture, const layouts::Layout& layout,
                    const Options& options, const conversions::ArrayChoice& arrays) {
  // A one-off target, so the text is read anew on every call.
  return RepaintTarget(text, layout, options, arrays).Repaint(picture);
}

std::string RepaintTarget::Repaint(const Image& picture) const {
  const std::string_view text = text_;
  const layouts::Layout& layout = read_->layout;
  const Options& options = read_->options;
  const model::Numbers& read = read_->numbers;
  const model::Geometry& g = read_->geometry;
  // The picture must agree with its own size and then with the size of the text's preview.
  CheckBytes(picture.pixels.size(), picture.width, picture.height, 1);
  CheckSize(picture.width, picture.height);
  const Palette palette(layout);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // Every pixel is checked before any value is changed.
    palette.Check(picture.pixels[i], i % picture.width, i / picture.width);
  }
  std::vector<std::uint64_t> numbers(read.numbers.size());
  // Passing the old numbers keeps the text's existing bits in every bit plane under transparent
  // pixels, so leaving pixels out changes only the bits that are shown.
  Gather(picture.pixels.data(), layout, g, options, read.numbers.data(), numbers);

  // Where each value's digits stand: between its marker and its suffix.
  const auto digits_of = [&text](const conversions::Value& value) {
    // The digits lie between the prefix and the suffix, for example the 4 digits of "0x01a3".
    const conversions::Written how =
        conversions::WrittenOf(text.substr(value.begin, value.end - value.begin));
    return std::pair{value.begin + how.prefix, value.end - how.suffix};
  };
  // The case of hex values of digits alone: that of the first hex value with
  // a letter, found when first needed.
  int text_case = -1;  // -1: not yet known; else 1 upper, 0 lower
  // Returns the case of the first hex letter in the range, or -1 when there are only digits.
  const auto letter_case = [&text](std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end; ++at) {
      if (text[at] >= 'A' && text[at] <= 'F') return 1;
      if (text[at] >= 'a' && text[at] <= 'f') return 0;
    }
    return -1;
  };
  const auto upper_case = [&](std::size_t begin, std::size_t end) {
    // A value's own letters decide first, so its case is kept.
    if (const int own = letter_case(begin, end); own >= 0) return own == 1;
    // The search runs at most once, since text_case is then 0 or 1; a text with no hex letter at
    // all gets lower case.
    if (text_case < 0) {
      text_case = 0;
      for (const conversions::Value other : read.values) {
        const std::string_view written = text.substr(other.begin, other.end - other.begin);
        if (conversions::WrittenOf(written).base != 16) continue;
        const auto [b, e] = digits_of(other);
        if (const int found = letter_case(b, e); found >= 0) {
          text_case = found;
          break;
        }
      }
    }
    return text_case == 1;
  };

  // Hex, binary and octal digits are written over in place; a decimal
  // number gets the digits it needs.
  std::string result;
  result.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::uint64_t number = numbers[i];
    // An unchanged value is left out, and its text is later copied along with the text around it.
    if (number == read.numbers[i]) continue;
    const conversions::Value value = read.values[i];
    const std::string_view written = text.substr(value.begin, value.end - value.begin);
    const conversions::Written how = conversions::WrittenOf(written);
    const auto [begin, end] = digits_of(value);
    // copied marks the end of what result holds so far; the text up to this value's digits goes in
    // unchanged.
    result.append(text.substr(copied, begin - copied));
    copied = end;
    if (how.base == 10) {
      // A decimal number is replaced whole, so it may grow or shrink.
      result += std::to_string(number);
      continue;
    }
    // Bits a digit: 4 for hex, 3 for octal, and 1 for binary and dots.
    const unsigned shift = how.base == 16 ? 4 : how.base == 8 ? 3 : 1;
    const std::size_t digits = end - begin;
    // The written digits bound the number: "0x0f" holds 8 bits, so 0x1a3 is refused. The test is
    // skipped when the digits cover 64 bits or more, where any number fits and the shift would be
    // undefined.
    if (digits * shift < 64 && (number >> (shift * digits)) != 0) {
      char hex[24];
      std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(number));
      throw PreviewError(model::NameOf(text, i, value) + " has " + std::to_string(digits) +
                             (digits == 1 ? " digit" : " digits") + ", too few for " + hex +
                             ", the number the picture gives it.",
                         Place{Input::kText, value.begin, value.end});
    }
    const char* const alphabet = how.dots       ? ".#"
                                 : how.base != 16 ? "01234567"
                                 : upper_case(begin, end) ? "0123456789ABCDEF"
                                                          : "0123456789abcdef";
    const std::size_t at = result.size();
    // The old digits are copied and then only those whose value differs are overwritten, so
    // unchanged digits keep their form and case.
    result.append(text.substr(begin, digits));
    for (std::size_t j = 0; j < digits; ++j) {
      // Digit j counts from the right. Past 64 bits it is 0, so extra leading digits become zeros.
      const std::uint64_t digit = shift * j < 64 ? (number >> (shift * j)) & ((1u << shift) - 1) : 0;
      char& c = result[at + digits - 1 - j];
      // For dots, '#' stands for 1 and any other character for 0.
      const bool same = how.dots ? (c == '#') == (digit == 1)
                                 : model::kDigitValue[static_cast<unsigned char>(c)] == digit;
      if (!same) c = alphabet[digit];
    }
    // An "h" value must start with a decimal digit, or the assembler reads a
    // name.
    if (how.base == 16 && how.suffix > 0 && how.prefix == 0 && result[at] > '9') {
      throw PreviewError(model::NameOf(text, i, value) + " would start with a letter for " +
                             "the number the picture gives it, and be read as a name; write "
                             "it with a leading zero (" + conversions::Excerpt("0" + std::string(written)) +
                             ").",
                         Place{Input::kText, value.begin, value.end});
    }
  }
  // The text after the last changed value, copied unchanged.
  result.append(text.substr(copied));
  return result;
}

}  // namespace preview
