// The pixel model: draws the values of sprite data written as C array text,
// such as
//
//   tile[] = {0x3c,0x7e,0x42,0x42};
//
// as an image of palette indices, so that a person can see whether the planes
// are the right ones, in the right order, with the mask the right way round.
// This is the one place where the program reads a value as a number, and it
// does so only to draw; the conversions never do.
//
// Values are found exactly as the conversions find them
// (conversions::FindValues: same markers, comments skipped). Each value's own
// characters must then be hexadecimal digits, upper or lower case.
//
// How values become pixels
// ------------------------
// - The values are read in groups, one value of each plane in turn: layer 1,
//   then layer 2, then the mask (the order rows 2 and 3 of the window
//   produce). With 1 plane a group is one value.
// - Each group is a strip of `bits` pixels, one bit of each value per pixel.
//   With the most significant bit first (the default) bit bits-1 is the
//   leftmost pixel, bit 0 the rightmost; with the least significant first it
//   is the other way round.
// - `width` groups side by side make one pixel row; rows follow top down.
//   The image is width x bits pixels wide and (groups / width) high.
// - A pixel's colour is its bit of layer 1 with 1 plane; with 2 or 3 planes
//   it is (low plane bit) + 2 x (high plane bit), the low plane being layer 1
//   (the default) or layer 2. With 3 planes, a pixel whose mask bit is set is
//   transparent (the default) or, with MaskBit::kOpaque, a pixel whose mask
//   bit is clear is.
//
// The functions keep no state and may be called from any thread. Drawing
// takes time linear in the text and the image.

#ifndef SPRITECONV_PREVIEW_PREVIEW_H_
#define SPRITECONV_PREVIEW_PREVIEW_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"

namespace preview {

// Which plane gives bit 0 of a pixel's colour.
enum class LowPlane {
  kFirst,   // layer 1: the usual order of 2-bit-per-pixel tiles
  kSecond,  // layer 2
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

// The largest layout and image that Draw takes. Every size that Draw works
// out from them (a row's values, an image's width and its pixels) stays
// below 2^32, so it comes out the same where size_t has 32 bits
// (WebAssembly) as where it has 64. Front ends take the ranges of their
// controls from here.
inline constexpr int kMaxPlanes = 3;
inline constexpr int kMaxBits = 64;
inline constexpr int kMaxGroupsPerRow = 65536;
// 256 Mi pixels, a byte each: a 16 MiB text of "0x1," drawn at 64 bits.
inline constexpr std::size_t kMaxPixels = std::size_t{1} << 28;

// How the values are laid out. Every member has a default; Draw throws
// std::invalid_argument for a layout out of the ranges below.
struct Layout {
  int planes = 1;  // 1 to kMaxPlanes (the third plane is a mask)
  int bits = 0;    // bits per value, 1 to kMaxBits; 0: 4 x the digits of
                   // the widest value (8 for "0xab", 16 for "0xabcd")
  int width = 1;   // groups per pixel row, 1 to kMaxGroupsPerRow
  LowPlane low_plane = LowPlane::kFirst;
  MaskBit mask = MaskBit::kTransparent;
  BitOrder bit_order = BitOrder::kMsbFirst;

  friend bool operator==(const Layout&, const Layout&) = default;
};

// A pixel that the mask leaves out.
inline constexpr std::uint8_t kTransparent = 0xff;

// A drawn image: palette indices, row by row from the top, each row left to
// right. An index is below `colours`, or kTransparent.
struct Image {
  std::size_t width = 0;
  std::size_t height = 0;
  int colours = 2;  // 2 with 1 plane (0 white, 1 black); 4 with 2 or 3
                    // planes (greys from 0 white to 3 black)
  int bits = 0;     // the bits per value that were used (the layout's, or
                    // the default found from the widest value)
  std::vector<std::uint8_t> pixels;  // width x height entries

  std::uint8_t at(std::size_t x, std::size_t y) const {
    return pixels[y * width + x];
  }
};

// Thrown for a text that can't be drawn. what() is one plain sentence for a
// person, naming a value by its number (counted from 1) and its text, as in
// "Value 3 (0xefgh) is not a hexadecimal number.". place() is where the
// fault is, in the same terms as for the conversions (Input::kText, bytes
// [begin, end) of the text as passed). Errors that conversions::FindValues
// raises (a comment that is never closed, an empty value, values all written
// "0X") come out as this type too, with their sentence and place unchanged.
// A PreviewError is a conversions::ConversionError, so a front end that
// shows refusals catches both with one handler.
class PreviewError : public conversions::ConversionError {
 public:
  using conversions::ConversionError::ConversionError;
};

// The image that `text` draws with `layout`.
//
//   Draw("0x3c,0x7e", {.planes = 2})   // a 2-bit-per-pixel tile row,
//       -> 8 x 1, colours 4, pixels 0 2 3 3 3 3 2 0   // low plane first
//   Draw("0x3c,0x7e", {.planes = 2, .low_plane = LowPlane::kSecond})
//       -> pixels 0 1 3 3 3 3 1 0
//   Draw("0x3c,0x7e", {})            -> 8 x 2, colours 2, rows
//                                       0 0 1 1 1 1 0 0 / 0 1 1 1 1 1 1 0
//   Draw("0x3c,0x7e", {.width = 2})  -> 16 x 1
//   Draw("0x1,0x8", {.bit_order = BitOrder::kLsbFirst})
//                                    -> 4 x 2, rows 1 0 0 0 / 0 0 0 1
//   Draw("0xff,0x00,0xf0", {.planes = 3})
//       -> 8 x 1, pixels T T T T 1 1 1 1 (T: kTransparent)
//   Draw("0xf,0xab", {})             -> 8 x 2: bits 8, from "0xab"
//   Draw("a[] = {0x1, /* 0xzz */ 0x2};", {.bits = 2}) -> 2 x 2
//
// Throws PreviewError when
//   - a value is not a hexadecimal number: "0xab,0xefgh" (value 2);
//   - a value does not fit in the layout's bits: "0x1ff" with bits 8;
//     "0x0ff" fits;
//   - the widest value, with bits 0, has more than 16 digits;
//   - the text holds no values at all (the place then covers the whole
//     text): "", "no values";
//   - the values don't fill the last pixel row, or the last group: the
//     sentence says how many values are missing and the place covers the
//     values of the unfilled row: "0xab,0xcd,0xef" with 2 planes (1 value
//     missing);
//   - the image would have more than kMaxPixels pixels (the place covers
//     every value): 4,259,840 values of "0x1" at bits 64 and width 65536
//     make 4194304 x 65 pixels;
//   - conversions::FindValues refuses the text.
// Throws std::invalid_argument, with a sentence naming the option as the
// window labels it, for a layout out of range (planes 4, bits 65, width 0
// or 65537): "Groups per row must be from 1 to 65536, not 0." Front ends
// check what a person typed before they call.
Image Draw(std::string_view text, const Layout& layout);

// A colour as red, green, blue and alpha, 0 to 255 each.
struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;

  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The colour that every front end gives a pixel of an image with `colours`
// colours: with 2, 0 white and 1 black; with 4, greys 0 white (255), 1 light
// (170), 2 dark (85), 3 black (0). kTransparent, and any index outside the
// palette, is {0, 0, 0, 0}: alpha 0.
//
//   ColourOf(1, 2) == Rgba{0, 0, 0, 255}
//   ColourOf(1, 4) == Rgba{170, 170, 170, 255}
Rgba ColourOf(std::uint8_t pixel, int colours);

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
