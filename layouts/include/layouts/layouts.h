// Layouts of sprite data: the order in which a system stores the planes of
// its tiles and sprites, and conversions between any two layouts, for data
// written as C array text or assembler source, such as
//
//   tile[] = {0x3c,0x7e,0x42,0x42};
//   tile:  .byte $3c,$7e,%01000010,66
//
// Values are found by conversions::FindValues, in C initialisers, on the
// lines of data directives or in a plain list, and what it refuses is
// refused here too. A layout conversion moves values as text: it never reads
// them as numbers, and a value of any width and form moves whole, as
// written ("$3C" stays "$3C").
//
// Writing a layout
// ----------------
// A layout is written MAP[/ROWS[/BLOCK]]:
// - MAP lists the planes. Each is a digit 0 to 7 or "m" (the mask), and each
//   appears once. "," stands between the planes of a group, which take turns
//   one block at a time; ";" stands between groups: one group's blocks fill
//   a whole tile, then the next group's follow.
// - ROWS is the number of blocks of each plane in a tile, 0 to 65536. 0, or
//   no ROWS at all, makes the whole sprite one tile.
// - BLOCK is the number of values in a block, 1 to 65536; 1 by default.
// Spaces and tabs may stand around each plane and number.
//
// The order a layout gives
// ------------------------
// - The data is tiles, one after another.
// - Within a tile, take each group in turn. For each block index k, from 0
//   to ROWS - 1, take each plane of the group in order, and give BLOCK
//   values of that plane.
// - A plane's own values are numbered from 0 across the tiles: tile t holds
//   that plane's values t*ROWS*BLOCK up to (t+1)*ROWS*BLOCK - 1, and block k
//   of the tile starts at t*ROWS*BLOCK + k*BLOCK.
// - Without ROWS, the one tile holds every value, each plane the same number
//   of whole blocks.
//
//   "0;1/8", 32 values: 8 values of plane 0, 8 of plane 1, 8 of plane 0
//       (its values 8 to 15), 8 of plane 1.
//   "0,1,2,3/0/2": 2 values of plane 0, 2 of plane 1, 2 of plane 2, 2 of
//       plane 3, then again.
//   "0,1": plane 0, plane 1, plane 0, plane 1, ...
//
// The functions keep no state and may be called from any thread. Convert
// and Split take time linear in the text and allocate, besides the index of
// values that FindValues makes, only their result.

#ifndef SPRITECONV_LAYOUTS_LAYOUTS_H_
#define SPRITECONV_LAYOUTS_LAYOUTS_H_

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversions/conversions.h"

namespace layouts {

// A plane: a bit plane from 0 to 7, or the mask.
using Plane = int;
inline constexpr Plane kMask = 8;

// A layout with a name, for the layouts users know. Every front end lists
// and chooses layouts from this one table.
struct Preset {
  std::string_view name;
  std::string_view pattern;
  std::string_view systems;  // who stores data this way, for a person
};

inline constexpr Preset kPresets[] = {
    {"gb", "0,1/8", "Game Boy and Game Boy Color, SNES 2bpp tiles"},
    {"nes", "0;1/8", "NES and Famicom CHR tiles"},
    {"snes4", "0,1;2,3/8", "SNES and PC Engine 4bpp tiles"},
    {"snes8", "0,1;2,3;4,5;6,7/8", "SNES 8bpp tiles"},
    {"sms4", "0,1,2,3/8", "Master System and Game Gear tiles"},
    {"st4", "0,1,2,3", "Atari ST low resolution (16-bit words)"},
    {"planar2", "0;1", "two planes one after the other (what row 2 takes)"},
    {"interleaved2", "0,1", "what row 2 gives"},
    {"planar2m", "0;1;m", "two planes, then the mask (what row 3 takes)"},
    {"interleaved2m", "0,1,m", "what row 3 gives; greyscale sprites with a mask"},
    {"plusmask", "0,m", "image and mask in pairs (Arduboy)"},
    {"maskfirst", "m,0", "mask and graphic in pairs (ZX Spectrum)"},
};
// So the inverse of row 2 of the window is a conversion from interleaved2 to
// planar2, and the inverse of row 3 one from interleaved2m to planar2m.

// Thrown for a layout that can't be used: a text that is no layout, an
// unknown name, or two layouts with different planes. what() is one plain
// sentence for a person. A front end treats it as a usage error.
class LayoutError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Thrown by Convert for a value that would move into the place of a value
// declared otherwise: a 16-bit value into an array of unsigned char, or
// "#3C" of a "db" line onto a ".byte" line, which an assembler would read
// otherwise or not take at all. The place is the value that would move.
// what() is reason() followed by advice for a person; a front end with its
// own way of choosing arrays may give its own advice after reason().
class DeclarationError : public conversions::ConversionError {
 public:
  DeclarationError(std::string reason, std::string advice, conversions::Place place,
                   bool between_arrays)
      : conversions::ConversionError(reason + "; " + advice + ".", place),
        reason_(std::move(reason)),
        advice_(std::move(advice)),
        between_arrays_(between_arrays) {}

  // What would move where, without a full stop: "Value 3 (0x0304) of array
  // "b" (line 2, const unsigned short) would move into array "a" (line 1,
  // const unsigned char), whose element type differs".
  const std::string& reason() const noexcept { return reason_; }
  // What to do, without a full stop: "convert each array on its own, or
  // only arrays of one element type".
  const std::string& advice() const noexcept { return advice_; }
  // Whether the two values are of two arrays, which can be converted each on
  // its own; else of two lines of one array of assembler, after two
  // directives.
  bool between_arrays() const noexcept { return between_arrays_; }

 private:
  std::string reason_;
  std::string advice_;
  bool between_arrays_;
};

// A parsed layout. Made by Parse; a default Layout is "0", one plane.
class Layout {
 public:
  Layout();

  // The name it was chosen by, or the pattern as written (white space at both
  // ends set aside): "nes", "0, 1 / 8". Sentences name the layout by it.
  const std::string& name() const { return name_; }

  // The pattern, written plainly: "0;1/8" for nes; ROWS and BLOCK only where
  // they are needed ("0,1", "0,1/8", "0,1,2,3/0/2").
  std::string pattern() const;

  // The groups of MAP, each its planes in order: {{0}, {1}} for "0;1/8".
  const std::vector<std::vector<Plane>>& groups() const { return groups_; }

  // ROWS (0: the whole sprite is one tile) and BLOCK.
  std::size_t rows() const { return rows_; }
  std::size_t block() const { return block_; }

  // The planes, bit planes ascending, then the mask: {0, 1, kMask} for
  // "m,1;0".
  std::vector<Plane> planes() const;
  std::size_t plane_count() const;

 private:
  friend Layout Parse(std::string_view name_or_pattern);
  friend Layout SplitLayout(const Layout& layout);

  std::string name_;
  std::vector<std::vector<Plane>> groups_;
  std::size_t rows_ = 0;
  std::size_t block_ = 1;
};

// The layout with this name (exactly as in kPresets), or written as this
// pattern.
//
//   Parse("nes").pattern()          == "0;1/8"
//   Parse("0;1/8").name()        == "0;1/8"
//   Parse(" 0, 1 ,m ").pattern()    == "0,1,m"
//   Parse("0,1,2,3/0/2").block() == 2
//   Parse("m").planes()          == {kMask}
//
// Throws LayoutError for a text that is no layout: "", "0,,1", "0;1;",
// "0,8", "01", "0,1,0", "0,1/x", "0,1/8/0", "0/1/2/3", "0/65537"; and for a
// name that is no preset's: "NES", "gbc".
Layout Parse(std::string_view name_or_pattern);

// A value's place in its plane: the plane, and the number of the value among
// that plane's own values, from 0.
struct Slot {
  Plane plane = 0;
  std::size_t index = 0;

  friend bool operator==(const Slot&, const Slot&) = default;
};

// Refuses `count` values that don't fill whole tiles of `layout` (for a
// layout without ROWS, whole blocks of every plane), throwing a
// conversions::ConversionError with a sentence and the place of the first
// value left over, which `place_of(i)` gives for the value numbered i (from
// 0). It is asked for that one value only.
//
//   CheckFills(Parse("nes"), 18, place_of) throws "18 values don't fill
//       whole tiles of 16 (nes): values 17 to 18 are left over." at
//       place_of(16)
//   CheckFills(Parse("interleaved2"), 3, place_of) throws "3 values can't
//       be shared equally among 2 planes (interleaved2): value 3 is left
//       over." at place_of(2)
//   CheckFills(Parse("0,1,2,3/0/2"), 6, place_of) throws "6 values can't be
//       shared equally among 4 planes in blocks of 2 (0,1,2,3/0/2): values 1
//       to 6 are left over." at place_of(0)
//   CheckFills(Parse("nes"), 32, place_of) and CheckFills(.., 0, ..) return.
void CheckFills(const Layout& layout, std::size_t count,
                const std::function<conversions::Place(std::size_t)>& place_of);

// The order of `count` values in a layout: which plane and which of that
// plane's values each position holds (positions count the values in the
// text, from 0), and the other way round. This is what the preview draws
// by, and what writing values back fills slots by. In tile terms, value i of
// a plane is value i % block() of block (i / block()) % rows() of tile
// i / (rows() * block()).
//
//   const Order nes(Parse("nes"), 32);
//   nes.SlotAt(0) == Slot{0, 0}    nes.SlotAt(7) == Slot{0, 7}
//   nes.SlotAt(8) == Slot{1, 0}    nes.SlotAt(16) == Slot{0, 8}
//   nes.PositionOf({1, 8}) == 24
//   const Order gb(Parse("gb"), 32);
//   gb.SlotAt(1) == Slot{1, 0}     gb.SlotAt(2) == Slot{0, 1}
//   gb.tiles() == 2, gb.rows() == 8, gb.block() == 1
class Order {
 public:
  // `count` must fill whole tiles (see CheckFills); throws
  // std::invalid_argument otherwise.
  Order(const Layout& layout, std::size_t count);

  std::size_t size() const { return count_; }
  // Tiles, and blocks of each plane in a tile: the layout's ROWS, or for a
  // layout without ROWS all of each plane's blocks in the one tile (0 when
  // there are no values).
  std::size_t tiles() const { return tiles_; }
  std::size_t rows() const { return rows_; }
  std::size_t block() const { return block_; }

  // `position` below size().
  Slot SlotAt(std::size_t position) const;
  // A slot of one of the layout's planes, with index below size() /
  // planes: the position that holds it.
  std::size_t PositionOf(Slot slot) const;

 private:
  friend class SlotWalker;

  struct Group {
    std::size_t first;   // index into planes_ of its first plane
    std::size_t size;    // its planes
    std::size_t offset;  // values of a tile in front of it
  };
  struct PlaneInfo {
    std::size_t group;   // index into groups_
    std::size_t offset;  // values of a tile in front of its first block
  };

  std::vector<Plane> planes_;  // in the order MAP lists them
  std::vector<Group> groups_;
  PlaneInfo info_[kMask + 1] = {};
  std::size_t count_ = 0;
  std::size_t tiles_ = 0;
  std::size_t rows_ = 0;
  std::size_t block_ = 1;
  std::size_t tile_values_ = 0;  // values in a tile
};

// The slots of positions 0, 1, 2, ... of an order, one by one: as SlotAt,
// in time constant per value and without a division.
//
//   const Order gb(Parse("gb"), 16);
//   SlotWalker walk(gb);  // gb must outlive walk
//   walk.Next() == Slot{0, 0}, then {1, 0}, {0, 1}, {1, 1}, ...
class SlotWalker {
 public:
  explicit SlotWalker(const Order& order) : order_(order) {}

  // The slot of the next position; at most size() times.
  Slot Next();

 private:
  const Order& order_;
  std::size_t group_ = 0;
  std::size_t plane_ = 0;  // within the group
  std::size_t row_ = 0;
  std::size_t value_ = 0;  // within the block
  std::size_t tile_first_ = 0;  // a plane's first index in this tile
};

// Converts `text` from layout `from` to layout `to`: its values are read in
// from's order and written in to's. Only the values move. Each value's text
// (its "0x" and its own characters) goes to its new slot, and every other
// byte stays where it was: declarations, separators, comments, line breaks,
// "};" and whatever follows. Converting the result back gives `text` byte
// for byte.
//
//   Convert("a[]={0x11,0x22,0x33,0x44};", Parse("planar2"),
//           Parse("interleaved2")) == "a[]={0x11,0x33,0x22,0x44};"
//   Convert("{0x11, 0x2, /* c */ 0x333,0x4};", Parse("0;1"), Parse("0,1"))
//       == "{0x11, 0x333, /* c */ 0x2,0x4};"
//   Convert(nes_tile, Parse("nes"), Parse("gb")): the 16 bytes of a tile,
//       plane 0's 8 rows then plane 1's, become row 0 of plane 0, row 0 of
//       plane 1, row 1 of plane 0, ...
//   Convert("no values", Parse("nes"), Parse("gb")) == "no values"
//
// The values of every array of the text make one sprite, running on from
// one array into the next, so that two arrays can hold the two planes of
// "planar2". `arrays` chooses arrays of the text (conversions::ArrayChoice,
// numbered as conversions::ListArrays numbers them): the values of those
// alone make the sprite, in the order of the text, and every byte of the
// others stays as it was, faults and all. A front end that converts each
// array on its own calls Convert for each, with ArrayChoice::Only({k}).
//
//   Convert("pal[] = {0x1,0x2,0x3};\nt[] = {0x11,0x22,0x33,0x44};",
//           Parse("planar2"), Parse("interleaved2"), ArrayChoice::Only({1}))
//       == "pal[] = {0x1,0x2,0x3};\nt[] = {0x11,0x33,0x22,0x44};"
//
// A value moves only into the place of a value declared alike
// (conversions::ValueIndex::declared_alike): of an element type of the same
// width in C, after the same directive in assembler. A conversion that
// would move one elsewhere is refused with a DeclarationError:
//
//   Convert("const unsigned char a[] = {0x01,0x02};\n"
//           "const unsigned short b[] = {0x0304,0x0506};",
//           Parse("interleaved2"), Parse("planar2"))
//       throws DeclarationError at "0x0304": "Value 3 (0x0304) of array "b"
//       (line 2, const unsigned short) would move into array "a" (line 1,
//       const unsigned char), whose element type differs; convert each array
//       on its own, or only arrays of one element type."
//
// Throws LayoutError when the two layouts have different planes ("nes" and
// "snes4", "planar2" and "planar2m"), before the text is read.
// Throws conversions::ConversionError when
//   - the values don't fill whole tiles of `from`, or then of `to` (see
//     CheckFills): 18 values from "nes";
//   - a value would move into the place of one declared otherwise
//     (DeclarationError);
//   - conversions::FindValues refuses the text, or the arrays chosen.
std::string Convert(std::string_view text, const Layout& from, const Layout& to,
                    const conversions::ArrayChoice& arrays = {});

// Splits every value into two values of half its width, the inverse of
// conversions::JoinBytePairs: a value of 2n digits becomes its marker and
// its first n digits, a separator, its marker and its last n, then whatever
// followed it. A marker behind the digits goes with each half, and an "h"
// value that would start with a letter gets a "0" in front. Digits are
// counted in characters, as JoinBytePairs counts a value's width. The
// separator is "," and the spaces and tabs right after it, where a comma
// directly follows the text's first value; otherwise it is "," alone. For a
// text of "0x" values, JoinBytePairs gives back the text that Split was
// given. A declaration or directive stays as it was: an "unsigned short"
// array, or a ".word" line, then holds the halves.
//
//   Split("{0xabcd, 0x1234};")          == "{0xab, 0xcd, 0x12, 0x34};"
//   Split("{0xabcd,0x1234};")           == "{0xab,0xcd,0x12,0x34};"
//   Split("{0xabcd /* a */, 0x1234};")  == "{0xab,0xcd /* a */, 0x12,0x34};"
//   Split("0xé1日本")                   == "0xé1,0x日本"
//   Split("\t.word $3C42,%0011110001000010")
//       == "\t.word $3C,$42,%00111100,%01000010"
//   Split("\tdw 12ABh,0011110001000010b") == "\tdw 12h,0ABh,00111100b,01000010b"
//   Split("no values")                  == "no values"
//
// `arrays` chooses the arrays whose values are split, as for Convert; the
// separator then follows the first value of those.
//
//   Split("a[] = {0x1234};\nb[] = {0xabcd};", ArrayChoice::Only({1}))
//       == "a[] = {0x1234};\nb[] = {0xab,0xcd};"
//
// Throws conversions::ConversionError when a value has an odd number of
// digits ("{0xab, 0xabc};", at value 2), is decimal or octal ("{60};"),
// whose digits can't be cut in two, or when conversions::FindValues refuses
// the text, or the arrays chosen.
std::string Split(std::string_view text, const conversions::ArrayChoice& arrays = {});

// The layout that a text in `layout` is in once Split has cut its values in
// two: the same planes and ROWS, each block twice the values. Drawn with half
// the bits per value, it gives the same picture as before.
//
//   SplitLayout(Parse("gb")).pattern() == "0,1/8/2"
//   SplitLayout(Parse("0")).pattern()  == "0/0/2"
//
// Throws LayoutError where the doubled BLOCK would pass 65536.
Layout SplitLayout(const Layout& layout);

}  // namespace layouts

#endif  // SPRITECONV_LAYOUTS_LAYOUTS_H_
