// The pixel model: draws the values of sprite data written as C array text
// or assembler source, such as
//
//   tile[] = {0x3c,0x7e,0x42,0x42};
//   tile:  .byte $3c,$7e,%01000010,66
//
// as an image of palette indices, in any layout of planes (layouts::Layout:
// the NES's, the Game Boy's, ...), so that a person can see whether the
// planes are the right ones, in the right order, with the mask the right way
// round. This is the one place where the program reads a value as a number,
// and it does so only to draw; the conversions never do.
//
// Values are found by conversions::FindValues, in any of the syntaxes and
// number forms it reads. A "0x" value's own characters must then be
// hexadecimal digits, upper or lower case; every other form is a number of
// its form already.
//
// How values become pixels
// ------------------------
// - The layout says which plane each value belongs to, and its number among
//   that plane's values (layouts::Order). Value i of every plane together
//   make strip i: `bits` pixels side by side, each taking one bit of each
//   plane's value i. With the most significant bit first (the default) bit
//   bits-1 is the leftmost pixel, bit 0 the rightmost; with the least
//   significant first it is the other way round.
// - Strips make tiles. BLOCK strips side by side make a tile row, BLOCK x
//   bits pixels wide; ROWS tile rows, top down, make a tile. A layout without
//   ROWS draws tiles of one row: strip after strip, BLOCK to a tile.
// - Tiles stand left to right, `width` of them in a row of the picture, and
//   the rows follow top down. For a layout without ROWS and with BLOCK 1,
//   such as "0,1", `width` is the number of strips ("groups": one value of
//   each plane) in a pixel row.
// - A pixel's colour is a number with a bit for each bit plane: n bit planes
//   give the colours 0 to 2^n - 1, drawn as 2^n greys from white (0) to
//   black. The bit planes, taken by their numbers, give its bit 0, bit 1 and
//   so on: plane 0 gives the lowest bit (LowPlane::kFirst). With
//   LowPlane::kSecond the order turns round and the highest plane gives bit
//   0; with two planes that is plane 1, the second. Planes with a gap in
//   their numbers leave none in the colours: in "0,2" plane 0 gives bit 0
//   and plane 2 bit 1, 4 greys.
// - The mask is no bit plane. Where a layout has one, a pixel whose mask bit
//   is set is transparent (the default) or, with MaskBit::kOpaque, a pixel
//   whose mask bit is clear is. A layout of the mask alone ("m") draws the
//   pixels it keeps black.
//
// So the picture is the same whichever layout holds the data: NES tiles and
// the same tiles converted to Game Boy tiles (layouts::Convert) draw alike.
//
// Pictures go back into values too, by the inverse of these rules: see
// "Pictures back into data" below.
//
// The functions keep no state and may be called from any thread. Drawing
// takes time linear in the text and the image.

#ifndef SPRITECONV_PREVIEW_PREVIEW_H_
#define SPRITECONV_PREVIEW_PREVIEW_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"

namespace preview {

// Which bit plane gives bit 0 of a pixel's colour.
enum class LowPlane {
  kFirst,   // the lowest-numbered: the usual order of tiles of 2 or more
            // bits per pixel
  kSecond,  // the highest-numbered (plane 1 of two), the others following
            // down
};

// What a set bit of the mask means.
enum class MaskBit {
  kTransparent,
  kOpaque,
};

// Which bit of a value is the leftmost pixel.
enum class BitOrder {
  kMsbFirst,
  kLsbFirst,
};

// The largest options and image that Draw takes. Every size that Draw works
// out from them (a row's pixels, an image's pixels) is checked against these
// before it is used, in 64 bits, so it comes out the same where size_t has
// 32 bits (WebAssembly) as where it has 64. Front ends take the ranges of
// their controls from here.
inline constexpr int kMaxPlanes = 3;  // of the shorthand PlanesLayout
inline constexpr int kMaxBits = 64;
inline constexpr int kMaxGroupsPerRow = 65536;  // tiles side by side
// 256 Mi pixels, two bytes each: a 16 MiB text of "0x1," drawn at 64 bits.
inline constexpr std::size_t kMaxPixels = std::size_t{1} << 28;

// The layout of the plane counts that the preview has always offered:
// 1 plane is "0", 2 planes "0,1" and 3 (two planes and a mask) "0,1,m", the
// values one of each plane in turn, as rows 2 and 3 of the window give them.
//
//   PlanesLayout(2).pattern() == "0,1"
//
// Throws std::invalid_argument for another count: "Planes must be 1, 2 or 3,
// not 4."
layouts::Layout PlanesLayout(int planes);

// How the values are drawn, besides their layout. Every member has a
// default; Draw throws std::invalid_argument for options out of the ranges
// below.
struct Options {
  int bits = 0;   // bits per value, 1 to kMaxBits; 0: those of the widest
                  // value (ValueIndex::bits: its directive's or type's, or
                  // 4 x the digits of a "0x" value: 8 for "0xab", 16 for
                  // "0xabcd")
  int width = 0;  // tiles in a row of the picture, 1 to kMaxGroupsPerRow;
                  // 0: the default (see DefaultWidth)
  LowPlane low_plane = LowPlane::kFirst;
  MaskBit mask = MaskBit::kTransparent;
  BitOrder bit_order = BitOrder::kMsbFirst;

  friend bool operator==(const Options&, const Options&) = default;
};

// The number of tiles in a row of the picture where Options::width is 0,
// for `tiles` tiles of `layout`: for a layout without ROWS, 1 (a column of
// strips, as the preview has always drawn them); for tiles, the most tiles
// up to 16 (what tile editors show in a row) that fill every row, so that
// no place of the picture is left without a value.
//
//   DefaultWidth(Parse("0,1"), 40)  == 1
//   DefaultWidth(Parse("gb"), 256)  == 16
//   DefaultWidth(Parse("gb"), 24)   == 12
//   DefaultWidth(Parse("gb"), 17)   == 1    // 17 is prime: a column
int DefaultWidth(const layouts::Layout& layout, std::size_t tiles);

// A pixel of an image: a palette index, or kTransparent.
using Pixel = std::uint16_t;

// A pixel that the mask leaves out: above every palette index (8 bit planes
// give 256 colours, 0 to 255).
inline constexpr Pixel kTransparent = 0x100;

// A drawn image: palette indices, row by row from the top, each row left to
// right. An index is below `colours`, or kTransparent.
struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  int colours = 2;  // 2^n for n bit planes: 2 with 1 (0 white, 1 black), 4
                    // with 2 (0 white to 3 black), up to 256 with 8; 1 for
                    // the mask alone (0 black)
  int bits = 0;     // the bits per value that were used (the options', or
                    // the default found from the widest value)
  int tiles_per_row = 0;  // the width that was used (the options', or
                          // DefaultWidth)
  std::vector<Pixel> pixels;  // width x height entries

  Pixel at(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

// Thrown for a text that can't be drawn. what() is one plain sentence for a
// person, naming a value by its number (counted from 1) and its text, as in
// "Value 3 (0xefgh) is not a hexadecimal number.". place() is where the
// fault is, in the same terms as for the conversions (Input::kText, bytes
// [begin, end) of the text as passed). Errors that conversions::FindValues
// raises (a comment that is never closed, an empty value, a "0X" value, a
// "0x" glued to a non-ASCII character) and layouts::CheckFills (values that
// don't fill whole tiles) come out as this type too, with their sentence and
// place unchanged. A PreviewError is a
// conversions::ConversionError, so a front end that shows refusals catches
// both with one handler.
class PreviewError : public conversions::ConversionError {
 public:
  using conversions::ConversionError::ConversionError;
};

// The image that `text` draws in `layout` with `options`.
//
//   Draw("0x3c,0x7e", PlanesLayout(2))   // a 2-bit-per-pixel tile row,
//       -> 8 x 1, colours 4, pixels 0 2 3 3 3 3 2 0   // low plane first
//   Draw("0x3c,0x7e", PlanesLayout(2), {.low_plane = LowPlane::kSecond})
//       -> pixels 0 1 3 3 3 3 1 0
//   Draw("0x3c,0x7e", PlanesLayout(1))  -> 8 x 2, colours 2, rows
//                                          0 0 1 1 1 1 0 0 / 0 1 1 1 1 1 1 0
//   Draw("0x3c,0x7e", PlanesLayout(1), {.width = 2})  -> 16 x 1
//   Draw("0x1,0x8", PlanesLayout(1), {.bit_order = BitOrder::kLsbFirst})
//                                       -> 4 x 2, rows 1 0 0 0 / 0 0 0 1
//   Draw("0xff,0x00,0xf0", PlanesLayout(3))
//       -> 8 x 1, pixels T T T T 1 1 1 1 (T: kTransparent)
//   Draw(sixteen_nes_tiles, Parse("nes"))  -> 128 x 8: 16 tiles of 8 x 8 in
//       a row, tiles_per_row 16
//   Draw(three_nes_tiles, Parse("nes"), {.width = 2})  -> refused: the last
//       row of tiles would have one tile
//   Draw("0x1,0x0,0x1,0x0", Parse("0,1,2,3"), {.bits = 1})  -> 1 x 1, colours
//       16, pixel 1 + 0 + 4 + 0 = 5
//   Draw("0xf,0xab", PlanesLayout(1))  -> 8 x 2: bits 8, from "0xab"
//   Draw("a[] = {0x1, /* 0xzz */ 0x2};", PlanesLayout(1), {.bits = 2}) -> 2 x 2
//
// Throws PreviewError when
//   - a value is not a hexadecimal number: "0xab,0xefgh" (value 2);
//   - a value does not fit in the options' bits: "0x1ff" with bits 8;
//     "0x0ff" fits;
//   - the widest value, with bits 0, has more than 16 digits;
//   - the text holds no values at all (the place then covers the whole
//     text): "", "no values";
//   - the values don't fill whole tiles of the layout, in the words and at
//     the place of layouts::CheckFills: "0xab,0xcd,0xef" in "0,1";
//   - the tiles don't fill the last row of the picture: the sentence says how
//     many values (or tiles) are missing, and the place covers the values of
//     the unfilled row: "0x1,0x2,0x3,0x4" in "0" with width 3 (2 values
//     missing);
//   - the image would have more than kMaxPixels pixels (the place covers
//     every value): 4,259,840 values of "0x1" at bits 64 and width 65536
//     make 4194304 x 65 pixels;
//   - conversions::FindValues refuses the text.
// Throws std::invalid_argument, with a sentence naming the option as the
// window labels it, for options out of range (bits 65, width -1 or 65537):
// "Groups per row must be from 1 to 65536, or 0 for the default, not 65537."
// Front ends check what a person typed before they call.
//
// `arrays` chooses the arrays of the text that are drawn
// (conversions::ArrayChoice, numbered as conversions::ListArrays numbers
// them): their values alone, in the order of the text, are the sprite, as
// layouts::Convert takes them; a fault in any other array is none. Values
// are numbered among those drawn. A front end that draws each array on its
// own calls Draw for each, with ArrayChoice::Only({k}).
//
//   Draw("pal[] = {0x0f,0x30};\nt[] = {0x3c,0x7e};", PlanesLayout(2), {},
//        ArrayChoice::Only({1}))  -> 8 x 1, pixels 0 2 3 3 3 3 2 0
//   Draw("a[] = {0x1};\nb[] = {W};", PlanesLayout(1), {.bits = 1},
//        ArrayChoice::Only({0}))  -> 1 x 1, pixel 1
Image Draw(std::string_view text, const layouts::Layout& layout,
           const Options& options = {}, const conversions::ArrayChoice& arrays = {});

// A colour as red, green, blue and alpha, 0 to 255 each.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The colour that every front end gives a pixel of an image with `colours`
// colours: greys evenly spaced from white (0) to black (colours - 1), each
// 255 less 255 x pixel / (colours - 1) rounded down. With 2, 0 white and 1
// black; with 4, 0 white (255), 1 light (170), 2 dark (85), 3 black (0);
// with 256, 255 - pixel. The one colour of an image of 1 colour (the mask
// alone) is black. kTransparent, and any index outside the palette, is
// {0, 0, 0, 0}: alpha 0.
//
//   ColourOf(1, 2) == Rgba{0, 0, 0, 255}
//   ColourOf(1, 4) == Rgba{170, 170, 170, 255}
//   ColourOf(kTransparent, 256) == Rgba{0, 0, 0, 0}
Rgba ColourOf(Pixel pixel, int colours);

// Pictures back into data
// -----------------------
// A picture, drawn by Draw and changed in any pixel editor, goes back into
// values: Encode turns it into the values that draw it, NewData into a new
// array, and Repaint writes it into the very text it was drawn from, digit by
// digit, every other byte staying where it was. Each is the exact inverse of
// Draw for the same layout and options: a pixel's colour is its palette
// index (a picture from a file is read into indices by ImageFromRgba or
// ImageFromIndices, which refuse any colour the preview doesn't draw), a
// strip of `bits` pixels is a value of each plane, and tiles stand as Draw
// sets them. There is no rounding to the nearest grey and no dithering.
// Encode, NewData and Repaint take time linear in the pixels and the text.

// Thrown for a picture that can't be turned into values: a pixel of a colour
// that the preview doesn't draw, or a picture of the wrong size. what() is
// one plain sentence for a person. Where a pixel is at fault, has_pixel() is
// true and x() and y() say which (from 0, x to the right of the top left
// corner, y down from it); the sentence does not repeat them.
class PictureError : public std::runtime_error {
 public:
  explicit PictureError(const std::string& sentence) : std::runtime_error(sentence) {}
  PictureError(const std::string& sentence, std::size_t x, std::size_t y)
      : std::runtime_error(sentence), has_pixel_(true), x_(x), y_(y) {}

  bool has_pixel() const noexcept { return has_pixel_; }
  std::size_t x() const noexcept { return x_; }
  std::size_t y() const noexcept { return y_; }

 private:
  bool has_pixel_ = false;
  std::size_t x_ = 0;
  std::size_t y_ = 0;
};

// The number of colours that Draw gives an image in `layout`: 2^n for n bit
// planes, 1 for the mask alone (Image::colours).
//
//   ColoursOf(Parse("nes")) == 4    ColoursOf(Parse("snes8")) == 256
int ColoursOf(const layouts::Layout& layout);

// A picture of `width` x `height` pixels, given as 8-bit red, green, blue
// and alpha, 4 bytes a pixel, row by row from the top: what a front end gets
// from an RGBA or RGB PNG, a canvas or a QImage. Each pixel must be one of
// the colours that Draw gives `layout` (ColourOf: opaque greys), or where
// the layout has a mask transparent (alpha 0, whatever its red, green and
// blue). As an image of palette indices, colours ColoursOf(layout).
//
//   ImageFromRgba({255,255,255,255, 0,0,0,255}, 2, 1, Parse("0"))
//       -> 2 x 1, pixels 0 1
//   ImageFromRgba({170,170,170,255, 9,9,9,0}, 2, 1, Parse("0,1,m"))
//       -> pixels 1 kTransparent
//
// Throws PictureError, at the first pixel at fault (row by row), for a grey
// that the layout's palette has not ("#1a1a1a is not one of the colours the
// preview draws for 2 bit planes: #ffffff, #aaaaaa, #555555 or #000000."),
// any other colour, alpha between 0 and 255, and alpha 0 in a layout
// without a mask. Throws std::invalid_argument where `rgba` does not hold
// width x height pixels, or they are more than kMaxPixels.
Image ImageFromRgba(std::span<const std::uint8_t> rgba, std::size_t width, std::size_t height,
                    const layouts::Layout& layout);

// A picture of palette entries, one byte a pixel, row by row from the top: an
// indexed PNG, with its palette (`palette`, the colour of each entry, alpha
// from its tRNS chunk, 255 where it has none).
// - Where every entry that the picture uses is one of the colours of
//   `layout` (or transparent), the picture is read by its colours, exactly
//   as ImageFromRgba reads them: the palette's order doesn't matter, as
//   editors reorder palettes at will.
// - Otherwise (a palette of other colours, such as a Game Boy's greens) the
//   entry is the colour number, 0 to ColoursOf(layout) - 1, and an entry of
//   alpha 0 is transparent. An entry whose colour is one of the preview's
//   own, drawn for another number, is refused: the picture would say one
//   colour and mean another.
//
//   ImageFromIndices({0, 1, 2}, 3, 1, {green0, green1, green2, green3},
//                    Parse("gb"))          -> pixels 0 1 2
//   ImageFromIndices({0, 1}, 2, 1, {black, white}, Parse("gb"))
//                                          -> pixels 3 0   (by colour)
//
// Throws PictureError, at the first pixel at fault, as ImageFromRgba does
// when read by colour; read by number, for an entry the layout has no colour
// for ("Palette entry 4 is no colour of 2 bit planes: ..."), an entry
// neither opaque nor transparent, a transparent entry in a layout without a
// mask, and an entry of a preview colour of another number. Throws
// std::invalid_argument as ImageFromRgba.
Image ImageFromIndices(std::span<const std::uint8_t> indices, std::size_t width,
                       std::size_t height, std::span<const Rgba> palette,
                       const layouts::Layout& layout);

// Refuses a picture whose widest colour channel has `bits` bits, more than
// the 8 of the preview's colours (a PNG of 16 bits a channel): it can't be
// read into ImageFromRgba's 8 bits without rounding colours that the preview
// doesn't draw onto ones it does. Every front end that reads picture files
// asks this before it reads the pixels.
//
//   CheckChannelBits(8) and CheckChannelBits(1) return
//   CheckChannelBits(16) throws PictureError("The picture has 16 bits a
//       colour channel, and the preview's colours have 8: save it with 8
//       bits a channel (or as an indexed PNG) to write it back into values.")
void CheckChannelBits(int bits);

// The values, in the order of the text, that draw `picture` in `layout` with
// `options`: Draw(text of those values, layout, options) gives the picture
// back. Bits per value are the options' bits, or 8 where they are 0. The
// picture's width must be a whole number of tiles (BLOCK x bits pixels) and,
// where the options' width is not 0, exactly that many; its height a whole
// number of tile rows (ROWS, or 1 for a layout without ROWS). A transparent
// pixel gives 0 in every bit plane.
//
//   Encode(Draw(gb_tile, Parse("gb")), Parse("gb"), {})
//       == the 16 numbers of gb_tile
//   Encode(picture of 16 x 8, Parse("gb"), {})  -> 2 tiles, 32 values
//
// Throws PictureError for a picture of no pixels, of a size that is no whole
// number of tiles, or of another width than the options ask for, and for a
// pixel that is no colour of the layout (the picture's `colours` aside: each
// pixel is checked against ColoursOf(layout)). Throws std::invalid_argument
// for options out of range.
std::vector<std::uint64_t> Encode(const Image& picture, const layouts::Layout& layout,
                                  const Options& options);

// Refuses a name that is no C identifier (letters, digits and "_", not first
// a digit) or is a keyword of C or of C++, with a sentence, as
// std::invalid_argument: NewData writes it into source meant for both.
//
//   CheckArrayName("hero_2") returns; CheckArrayName("2hero"),
//   CheckArrayName("my-hero"), CheckArrayName("int"), CheckArrayName("class"),
//   CheckArrayName("") throw
void CheckArrayName(std::string_view name);

// A new array that holds the values of `picture` (Encode), as C source:
//
//   /* 8 x 8 pixels: layout 0,1/8, 8 bits a value, 1 tile a row */
//   const unsigned char tile[] = {
//     0x3c, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x5e, 0x7e, 0x0a,
//     ...
//   };
//
// 16 values a line, each "0x" and lower-case digits: 2 digits in an
// unsigned char up to 8 bits a value, 4 in an unsigned short up to 16, 8 in
// an unsigned long up to 32 and 16 in an unsigned long long up to 64, so
// that every value fits its type in C and C++. The comment gives what Draw
// needs to draw the picture again. Throws what Encode and CheckArrayName
// throw.
std::string NewData(const Image& picture, const layouts::Layout& layout, const Options& options,
                    std::string_view name);

// `text` with the values of `picture` written into its values: the picture
// must be the size of the text's preview (Draw(text, layout, options)), and
// each value gets the number that its strip of the picture gives, as Encode
// gives it, except that a transparent pixel keeps the bits that the text's
// value has under the mask. A value keeps its form (its marker, "0x", "$",
// "%", "h" behind, ...), its base, its width in digits and its letter case,
// and only the digits whose number changes are written: a hex value whose
// letters are upper-case ("0x3C") gets upper-case letters, one in lower case
// lower-case, and one of digits alone the case of the first hex value of
// the text that has a letter (lower-case where none has); ACME's "%..##"
// gets "." and "#". A decimal number alone takes the digits its new number
// needs, no more. Every other byte of the text stays where it was.
//
//   Repaint(text, Draw(text, layout, options), layout, options) == text
//   Repaint("t[] = {0x3C,0x00};", picture with pixel 7 of row 0 set to 3,
//           Parse("gb"), {}) == "t[] = {0x3D,0x01};"
//   Repaint("\t.byte $3C,%00000000,60\n", ...) == "\t.byte $3D,%00000001,61\n"
//
// `arrays` chooses the arrays whose values the picture repaints, as Draw
// draws them; every byte of the others stays as it was.
//
// Throws PreviewError for what Draw refuses in the text, for a value too
// narrow for its new number ("Value 2 (0x1) has 1 digit, too few for 0x1f,
// the number the picture gives it.", at that value): this can happen only
// where the bits per value (the options', or the widest value's) are more
// than its digits hold; and for an "h" value that would start with a letter
// ("3Ch" for 0xC3), which an assembler reads as a name. Throws
// PictureError for a picture of another size than the preview ("The picture
// is 16 × 8 pixels, but the preview of the text is 8 × 16 pixels.") and for
// a pixel that is no colour of the layout.
std::string Repaint(std::string_view text, const Image& picture, const layouts::Layout& layout,
                    const Options& options, const conversions::ArrayChoice& arrays = {});

// A text read once for Repaint, so that a front end learns the size of the
// picture it takes before it reads a picture file, and can refuse a file of
// another size by its header, before it decodes (and makes room for) the
// pixels the file claims:
//
//   const RepaintTarget target(text, layout, options);  // the text's refusals
//   target.CheckSize(header.width, header.height);      // another size
//   const Image picture = ...;                          // decode the pixels
//   const std::string result = target.Repaint(picture);
//
// Repaint(text, picture, layout, options, arrays) is
// RepaintTarget(text, layout, options, arrays).Repaint(picture): the same
// refusals, in the same order. `text` must outlive the target.
class RepaintTarget {
 public:
  // Throws what Repaint throws for the text, the options and the arrays.
  RepaintTarget(std::string_view text, const layouts::Layout& layout, const Options& options,
                const conversions::ArrayChoice& arrays = {});
  RepaintTarget(RepaintTarget&&) noexcept;
  RepaintTarget& operator=(RepaintTarget&&) noexcept;
  ~RepaintTarget();

  // The size of the text's preview, which the picture must have.
  std::size_t width() const;
  std::size_t height() const;

  // Throws PictureError, in Repaint's words, for a picture of `width` x
  // `height` pixels, another size than the preview's.
  void CheckSize(std::size_t width, std::size_t height) const;

  // The text with the values of `picture`, as Repaint gives it; throws what
  // Repaint throws for the picture.
  std::string Repaint(const Image& picture) const;

 private:
  struct Read;
  std::string_view text_;
  std::unique_ptr<const Read> read_;
};

// Picture files
// -------------
// Every front end decodes a PNG file with a decoder of its own (libpng, Qt's,
// the browser's). Before it does, it reads the file's header with these, so
// that all of them refuse the same files in the same words, and no decoder
// makes room for pixels that a file only claims to hold.

// The first bytes of every PNG file.
inline constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// The largest picture file that a front end reads. A PNG of kMaxPixels
// pixels at 8 bits a channel, stored without compression, holds at most 5
// bytes a pixel (red, green, blue and alpha, and a filter byte a row where
// a row is 1 pixel); the sixth leaves room for the framing of the
// compressed data and its chunks, and for other chunks.
inline constexpr std::size_t kMaxPictureFileBytes = kMaxPixels * 6;

// What the header of a PNG file says: its IHDR chunk, right after the
// signature.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;    // bits a channel, or a palette entry's bits
  int colour_type = 0;  // 0 grey, 2 RGB, 3 indexed, 4 grey and alpha, 6 RGBA
};

// How many of a PNG file's first bytes hold its signature and header.
inline constexpr std::size_t kPngHeaderBytes = 33;

// The header of the PNG file whose first bytes are `start` (the whole file,
// or at least its first kPngHeaderBytes).
//
//   ReadPngHeader(bytes of a 16 x 8 RGBA PNG)  -> {16, 8, 8, 6}
//
// Throws PictureError "The file is no PNG." where `start` does not begin
// with kPngSignature, and "The PNG has no header: ..." where no IHDR chunk
// of 13 bytes follows it.
PngHeader ReadPngHeader(std::string_view start);

// Refuses, with a sentence (PictureError), what the header of a PNG file of
// `file_size` bytes shows already, before any pixel is decoded:
//   - more bytes than kMaxPictureFileBytes ("The file is larger than any
//     picture spriteconv reads: 1610612736 bytes.");
//   - a side of 0 pixels or of more than 2^31 - 1, which PNG doesn't allow
//     ("The PNG's header gives it 0 × 8 pixels; PNG allows 1 to 2147483647
//     pixels a side.");
//   - more pixels than kMaxPixels ("The picture is 20000 × 20000 pixels,
//     more than the 268435456 that the preview takes.");
//   - more than 8 bits a channel (CheckChannelBits);
//   - more pixel data than the file can hold: PNG compresses with deflate,
//     which makes at most 1032 bytes of each byte it stores, so 80 bytes
//     can't hold the 1 GiB of 16384 x 16384 RGBA pixels ("The PNG's header
//     gives it 16384 × 16384 pixels, more than its 80 bytes can hold: the
//     file is broken or cut short.").
// A side of up to 2^31 - 1 pixels is read where the pixels are no more than
// kMaxPixels.
void CheckPngHeader(const PngHeader& header, std::uint64_t file_size);

// The IEND chunk that ends every PNG file.
inline constexpr std::string_view kPngEnd{"\0\0\0\0IEND\xae\x42\x60\x82", 12};

// Whether `file`, a PNG file's bytes, is whole but for the IEND chunk that
// should end it: from its signature to its last byte, whole chunks follow
// each other, and none is IEND. Viewers show such a file, and so does every
// front end, reading it as if kPngEnd followed. A file cut inside a chunk is
// no such file: its data is missing.
bool LacksPngEnd(std::string_view file);

// Showing an image on screen
// --------------------------
// The window and the page show an image zoomed, each pixel a square of
// zoom x zoom screen pixels, over a checkerboard that shows through the
// transparent ones. How large a picture they show, and that checkerboard, are
// decided here for both.

// The largest picture shown: kMaxShownSide screen pixels a side (a browser
// draws nothing, or a strip one pixel high, on a wider canvas) and
// kMaxShownArea in all (64 MiB of colours).
inline constexpr std::size_t kMaxShownSide = 16384;
inline constexpr std::size_t kMaxShownArea = std::size_t{4096} * 4096;

// How an image is shown: at `zoom`; where `zoom` is 0 not at all, and
// `sentence` says why, for a person.
struct Fit {
  int zoom = 0;
  std::string sentence;
};

// How to show an image of `width` x `height` pixels when a person chose
// `zoom` (below 1 counts as 1): at that zoom, or at the largest lower zoom at
// which the picture keeps within kMaxShownSide and kMaxShownArea; not at all
// when even zoom 1 is too big.
//
//   FitOnScreen(8, 8, 16)       -> zoom 16
//   FitOnScreen(6400, 3, 16)    -> zoom 2   (16384 / 6400)
//   FitOnScreen(2048, 4096, 2)  -> zoom 1   (2 x 2 would pass 4096 x 4096)
//   FitOnScreen(19200, 1, 16)   -> zoom 0, "The image is 19200 × 1 pixels,
//       too big to show: the preview shows at most 16384 pixels a side; fewer
//       groups per row make it narrower."
//   FitOnScreen(8, 20000, 16)   -> zoom 0, "... more groups per row make it
//       less tall."
//   FitOnScreen(8192, 8192, 1)  -> zoom 0, "... at most 16777216 pixels in
//       all."
Fit FitOnScreen(std::size_t width, std::size_t height, int zoom);

// The colour scheme of the screen around the picture.
enum class Scheme {
  kLight,
  kDark,
};

// The checkerboard behind an image shown at some zoom: squares of `cell`
// screen pixels, starting at the picture's top left corner with `even`;
// `even` where (column + row) of a square is even, `odd` elsewhere. Both are
// tints that no grey of the palette comes near, in either scheme, so that a
// transparent pixel is never taken for a grey one: at zoom 1 it is one of
// them, and from zoom 2 on each transparent pixel holds squares of both.
struct Checker {
  int cell = 1;
  Rgba even;
  Rgba odd;
};

// The checkerboard for an image shown at `zoom` (its cell is half the zoom,
// at least 1) in `scheme`.
//
//   CheckerFor(16, Scheme::kLight).cell == 8
//   CheckerFor(3, Scheme::kDark).cell == 1
Checker CheckerFor(int zoom, Scheme scheme);

}  // namespace preview

#endif  // SPRITECONV_PREVIEW_PREVIEW_H_
