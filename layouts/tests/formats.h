// Tiles drawn as pixels, and small encoders, each written from a real
// system's public description of its format, that turn them into that
// system's values: what the cross-checks of the layouts and of the preview
// compare against.

#ifndef SPRITECONV_LAYOUTS_TESTS_FORMATS_H_
#define SPRITECONV_LAYOUTS_TESTS_FORMATS_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// Pixels as rows of palette indices, one hexadecimal digit each. Every
// encoder below takes an image one value wide: 8 pixels for byte formats,
// 16 for word formats, and tiles stacked top to bottom.
using Image = std::vector<std::string_view>;
using Values = std::vector<unsigned>;

inline unsigned Colour(const Image& image, std::size_t x, std::size_t y) {
  const char c = image[y][x];
  return static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
}

// Bit `plane` of each of `width` pixels of row y from x, the leftmost pixel
// in the top bit.
inline unsigned PlaneBits(const Image& image, unsigned plane, std::size_t y,
                          std::size_t x, std::size_t width) {
  unsigned bits = 0;
  for (std::size_t end = x + width; x < end; ++x) {
    bits = bits << 1 | (Colour(image, x, y) >> plane & 1);
  }
  return bits;
}

// ... of the whole row.
inline unsigned PlaneRow(const Image& image, unsigned plane, std::size_t y) {
  return PlaneBits(image, plane, y, 0, image[y].size());
}

// NES and Famicom CHR: each 8 x 8 tile is 8 bytes of plane 0, one a row,
// then 8 bytes of plane 1.
inline Values Nes(const Image& image) {
  Values values;
  for (std::size_t top = 0; top < image.size(); top += 8) {
    for (unsigned plane = 0; plane < 2; ++plane) {
      for (std::size_t y = top; y < top + 8; ++y) values.push_back(PlaneRow(image, plane, y));
    }
  }
  return values;
}

// Game Boy: each row is a byte of plane 0, then a byte of plane 1.
inline Values GameBoy(const Image& image) {
  Values values;
  for (std::size_t y = 0; y < image.size(); ++y) {
    values.push_back(PlaneRow(image, 0, y));
    values.push_back(PlaneRow(image, 1, y));
  }
  return values;
}

// SNES 4bpp: each 8 x 8 tile is its rows of planes 0 and 1 (a byte of each
// per row), then its rows of planes 2 and 3 the same way.
inline Values Snes4(const Image& image) {
  Values values;
  for (std::size_t top = 0; top < image.size(); top += 8) {
    for (unsigned pair = 0; pair < 4; pair += 2) {
      for (std::size_t y = top; y < top + 8; ++y) {
        values.push_back(PlaneRow(image, pair, y));
        values.push_back(PlaneRow(image, pair + 1, y));
      }
    }
  }
  return values;
}

// Master System and Game Gear: each row of a tile is 4 bytes, planes 0 to 3.
inline Values MasterSystem(const Image& image) {
  Values values;
  for (std::size_t y = 0; y < image.size(); ++y) {
    for (unsigned plane = 0; plane < 4; ++plane) values.push_back(PlaneRow(image, plane, y));
  }
  return values;
}

// Atari ST low resolution: the screen, row after row, is groups of 16
// pixels, each 4 consecutive words, one per plane, 0 to 3. Words are
// big-endian: as bytes, the left 8 pixels come first.
inline Values AtariSt(const Image& image) {
  Values values;
  for (std::size_t y = 0; y < image.size(); ++y) {
    for (std::size_t x = 0; x < image[y].size(); x += 16) {
      for (unsigned plane = 0; plane < 4; ++plane) {
        values.push_back(PlaneBits(image, plane, y, x, 16));
      }
    }
  }
  return values;
}

// 16-bit words as the bytes a big-endian machine keeps them in.
inline Values Bytes(const Values& words) {
  Values values;
  for (const unsigned word : words) {
    values.push_back(word >> 8);
    values.push_back(word & 0xff);
  }
  return values;
}

inline Values AtariStBytes(const Image& image) { return Bytes(AtariSt(image)); }

// The planes one after the other, each the whole sprite: `planes` planes.
inline Values Planar(const Image& image, unsigned planes) {
  Values values;
  for (unsigned plane = 0; plane < planes; ++plane) {
    for (std::size_t y = 0; y < image.size(); ++y) values.push_back(PlaneRow(image, plane, y));
  }
  return values;
}

// The values as a tile exporter writes them: upper-case digits, CR LF line
// ends, 8 values to a line and a comment over every 16.
inline std::string Exported(const Values& values, int digits) {
  std::string text = digits <= 2 ? "const unsigned char tiles[] = {\r\n"
                                 : "const unsigned short tiles[] = {\r\n";
  char value[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(value, sizeof value, "%02zX", i / 16);
      text.append("  /* Tile 0x").append(value).append(" */\r\n");
    }
    std::snprintf(value, sizeof value, "0x%0*X", digits, values[i]);
    text.append(i % 8 == 0 ? "  " : "").append(value).append(",");
    if (i % 8 == 7) text.append("\r\n");
  }
  return text.append("};\r\n");
}

// One line, ", " between values.
inline std::string OneLine(const Values& values, int digits) {
  std::string text = "{";
  char value[16];
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::snprintf(value, sizeof value, "0x%0*x", digits, values[i]);
    text.append(i > 0 ? ", " : "").append(value);
  }
  return text.append("};");
}

// Two 8 x 8 tiles of 2 bits a pixel: a ball, and an arrow.
inline const Image kTwoBitTiles = {
    "00333300", "03122130", "31222213", "32222223",
    "32211223", "31211213", "03122130", "00333300",
    "00011000", "00122100", "01233210", "12333321",
    "00033000", "00033000", "00033000", "00033000",
};

// Two 8 x 8 tiles of 4 bits a pixel, every colour in every plane.
inline const Image kFourBitTiles = {
    "01234567", "89abcdef", "fedcba98", "76543210",
    "0f0f0f0f", "a5a5a5a5", "3c3c3c3c", "00ff00ff",
    "12481248", "edb7edb7", "0000ffff", "ffff0000",
    "9a9a9a9a", "c3c3c3c3", "56565656", "e1e1e1e1",
};

// A 16 x 16 sprite of 4 bits a pixel.
inline const Image kFourBitSprite = {
    "0123456789abcdef", "123456789abcdef0", "fedcba9876543210", "0000111122223333",
    "4444555566667777", "88889999aaaabbbb", "ccccddddeeeeffff", "0f1e2d3c4b5a6978",
    "00000ffffff00000", "000ff000000ff000", "00f0088008800f00", "0f00088008800f00",
    "0f0000000000f0f0", "00f00c3cc3c00f00", "000ff000000ff000", "00000ffffff00000",
};

}  // namespace formats

#endif  // SPRITECONV_LAYOUTS_TESTS_FORMATS_H_
