/*
 * Checks the layouts module against fixed expectations. Parse turns layout text into a name and a
 * normalised pattern, or refuses it with one sentence. Order maps each value's position to a plane
 * slot and back. Convert moves the values of C or assembler text from one layout's order into
 * another's while every other byte stays, and Split halves each value. Most tests run a table of
 * cases under SCOPED_TRACE, so a failure names its case. Conversions are checked both ways, and
 * refusals are caught by type and checked for their sentence and for the byte range of the fault
 * in the text.
 */
#include "layouts/layouts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using conversions::ConversionError;
using conversions::Input;
using conversions::Place;
using layouts::Convert;
using layouts::kMask;
using layouts::LayoutError;
using layouts::Order;
using layouts::Parse;
using layouts::Slot;
using layouts::SlotWalker;
using layouts::Split;

// Checks a refusal's sentence: one line, one sentence, saying each of
// `mentions`.
void ExpectSentence(std::string_view sentence,
                    const std::vector<std::string_view>& mentions) {
  // Each mention must occur somewhere in the sentence as a substring; a missing one is reported
  // together with the whole sentence.
  for (std::string_view mention : mentions) {
    EXPECT_NE(sentence.find(mention), std::string_view::npos)
        << "\"" << sentence << "\" does not mention \"" << mention << "\"";
  }
  // The sentence must end in a full stop and hold no line break, so that a front end can show it
  // as one line.
  EXPECT_EQ(sentence.back(), '.') << sentence;
  EXPECT_EQ(sentence.find('\n'), std::string_view::npos) << sentence;
}

// ---------------------------------------------------------------------------
// Writing a layout

TEST(Parse, ReadsNamesAndPatterns) {
  // `pattern` is the normalised form that Layout::pattern() writes; `name` is the input with its
  // surrounding white space removed.
  struct Case {
    std::string_view text;
    std::string_view pattern;  // as Layout::pattern() writes it
    std::string_view name;
  };
  // Spaces leave the pattern but stay inside the name. A ROWS of 0 and a BLOCK of 1 are left out
  // of the pattern ("0,1/0/1" becomes "0,1"), and "08" is written "8".
  const Case cases[] = {
      {"nes", "0;1/8", "nes"},
      {"  gb\r\n", "0,1/8", "gb"},
      {"0;1/8", "0;1/8", "0;1/8"},
      {" 0, 1 ,m ", "0,1,m", "0, 1 ,m"},
      {"0 , 1 / 8", "0,1/8", "0 , 1 / 8"},
      {"0,1/0", "0,1", "0,1/0"},
      {"0,1/0/1", "0,1", "0,1/0/1"},
      {"0,1,2,3/0/2", "0,1,2,3/0/2", "0,1,2,3/0/2"},
      {"m,1;0/08/2", "m,1;0/8/2", "m,1;0/08/2"},
      {"7;6;5;4;3;2;1;0;m/65536/65536", "7;6;5;4;3;2;1;0;m/65536/65536",
       "7;6;5;4;3;2;1;0;m/65536/65536"},
      {"m", "m", "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const layouts::Layout layout = Parse(c.text);
    EXPECT_EQ(layout.pattern(), c.pattern);
    EXPECT_EQ(layout.name(), c.name);
    // For each case, the written pattern must parse back to the same pattern.
    EXPECT_EQ(Parse(layout.pattern()).pattern(), c.pattern);
  }
  // planes() lists the planes by number with the mask last, whatever their written order. groups()
  // keeps the written order: ";" separates the groups and "," joins the planes inside a group.
  EXPECT_EQ(Parse("m,1;0/8/2").planes(), (std::vector<layouts::Plane>{0, 1, kMask}));
  EXPECT_EQ(Parse("m,1;0/8/2").groups(),
            (std::vector<std::vector<layouts::Plane>>{{kMask, 1}, {0}}));
  // A default-constructed Layout has the single plane 0.
  EXPECT_EQ(layouts::Layout().pattern(), "0");
}

TEST(Parse, EveryPresetIsItsPattern) {
  // Each preset's name must parse to its stored pattern, keep the name exactly as given, and list
  // at least one system.
  for (const layouts::Preset& preset : layouts::kPresets) {
    SCOPED_TRACE(preset.name);
    EXPECT_EQ(Parse(preset.name).pattern(), preset.pattern);
    EXPECT_EQ(Parse(preset.name).name(), preset.name);
    EXPECT_FALSE(preset.systems.empty());
  }
}

TEST(Parse, RefusesWhatIsNoLayoutWithASentence) {
  struct Case {
    std::string_view text;
    std::vector<std::string_view> mentions;
  };
  // An empty text is answered with examples. An unknown name, including a wrong letter case
  // ("NES", "M"), is quoted and the known names are listed. ROWS takes 0 to 65536 and BLOCK 1 to
  // 65536, and a number too large for any integer gets the same ROWS refusal. A long text is
  // quoted cut after 24 characters with an ellipsis, and a line break is quoted as "\n".
  const Case cases[] = {
      {"", {"No layout is given", "nes", "0;1/8"}},
      {" \t", {"No layout is given"}},
      {"NES", {"\"NES\" is no layout", "no layout has that name",
               "gb, nes, snes4", "plusmask and maskfirst"}},
      {"gbc", {"\"gbc\" is no layout", "no layout has that name"}},
      {"M", {"no layout has that name"}},
      {"0,,1", {"\"0,,1\" is no layout", "no plane on one side"}},
      {"0;1;", {"no plane on one side"}},
      {",0", {"no plane on one side"}},
      {"/8", {"lists no planes"}},
      {"0,8", {"\"8\" is no plane", "0 to 7 and m"}},
      {"01", {"\"01\" is no plane"}},
      {"0 1", {"\"0 1\" is no plane"}},
      {"gb8", {"\"gb8\" is no plane"}},
      {"0,1,0", {"plane 0 appears twice"}},
      {"m;0,m", {"the mask appears twice"}},
      {"0,1/x", {"ROWS", "0 to 65536"}},
      {"0,1/", {"ROWS"}},
      {"0,1/-8", {"ROWS"}},
      {"0/65537", {"ROWS"}},
      {"0/99999999999999999999999", {"ROWS"}},
      {"0,1/8/0", {"BLOCK", "1 to 65536"}},
      {"0,1/8/", {"BLOCK"}},
      {"0/1/2/3", {"more than two \"/\""}},
      {"0,1\n,m", {"\"0,1\\n,m\" is no layout"}},
      {"0;1;2;3;4;5;6;7;0;1;2;3;4", {"\"0;1;2;3;4;5;6;7;0;1;2;3;…\"", "plane 0 appears twice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Parsing must throw. A layout that parses counts as a failure, and its pattern is shown.
    try {
      const layouts::Layout layout = Parse(c.text);
      ADD_FAILURE() << "parsed as " << layout.pattern();
    } catch (const LayoutError& e) {
      ExpectSentence(e.what(), c.mentions);
    }
  }
}

// ---------------------------------------------------------------------------
// The order

// An order written out: the slot of each position, "plane:index", with "m"
// for the mask.
std::string Written(const Order& order) {
  // Builds a space-separated list of the slots: "gb" with 16 values gives "0:0 1:0 0:1 ...", with
  // the mask written "m".
  std::string written;
  for (std::size_t p = 0; p < order.size(); ++p) {
    const Slot slot = order.SlotAt(p);
    if (p > 0) written += ' ';
    written += slot.plane == kMask ? "m" : std::to_string(slot.plane);
    written += ':' + std::to_string(slot.index);
  }
  return written;
}

TEST(Order, IsTheContractForEveryName) {
  struct Case {
    std::string_view layout;
    std::size_t count;
    std::string_view order;
  };
  // Each case lists the slot at every position for `count` values. "nes" is 0;1/8, so 32 values
  // make two tiles of 16, each holding plane 0's eight rows and then plane 1's. "1,0;m/2/2" takes
  // 3 planes x 2 rows x 2 = 12 values a tile, so 24 values make two tiles.
  const Case cases[] = {
      {"gb", 16, "0:0 1:0 0:1 1:1 0:2 1:2 0:3 1:3 0:4 1:4 0:5 1:5 0:6 1:6 0:7 1:7"},
      {"nes", 32,
       "0:0 0:1 0:2 0:3 0:4 0:5 0:6 0:7 1:0 1:1 1:2 1:3 1:4 1:5 1:6 1:7 "
       "0:8 0:9 0:10 0:11 0:12 0:13 0:14 0:15 1:8 1:9 1:10 1:11 1:12 1:13 1:14 1:15"},
      {"snes4", 32,
       "0:0 1:0 0:1 1:1 0:2 1:2 0:3 1:3 0:4 1:4 0:5 1:5 0:6 1:6 0:7 1:7 "
       "2:0 3:0 2:1 3:1 2:2 3:2 2:3 3:3 2:4 3:4 2:5 3:5 2:6 3:6 2:7 3:7"},
      {"snes8", 64,
       "0:0 1:0 0:1 1:1 0:2 1:2 0:3 1:3 0:4 1:4 0:5 1:5 0:6 1:6 0:7 1:7 "
       "2:0 3:0 2:1 3:1 2:2 3:2 2:3 3:3 2:4 3:4 2:5 3:5 2:6 3:6 2:7 3:7 "
       "4:0 5:0 4:1 5:1 4:2 5:2 4:3 5:3 4:4 5:4 4:5 5:5 4:6 5:6 4:7 5:7 "
       "6:0 7:0 6:1 7:1 6:2 7:2 6:3 7:3 6:4 7:4 6:5 7:5 6:6 7:6 6:7 7:7"},
      {"sms4", 32,
       "0:0 1:0 2:0 3:0 0:1 1:1 2:1 3:1 0:2 1:2 2:2 3:2 0:3 1:3 2:3 3:3 "
       "0:4 1:4 2:4 3:4 0:5 1:5 2:5 3:5 0:6 1:6 2:6 3:6 0:7 1:7 2:7 3:7"},
      {"st4", 12, "0:0 1:0 2:0 3:0 0:1 1:1 2:1 3:1 0:2 1:2 2:2 3:2"},
      {"planar2", 6, "0:0 0:1 0:2 1:0 1:1 1:2"},
      {"interleaved2", 6, "0:0 1:0 0:1 1:1 0:2 1:2"},
      {"planar2m", 6, "0:0 0:1 1:0 1:1 m:0 m:1"},
      {"interleaved2m", 6, "0:0 1:0 m:0 0:1 1:1 m:1"},
      {"plusmask", 4, "0:0 m:0 0:1 m:1"},
      {"maskfirst", 4, "m:0 0:0 m:1 0:1"},
      {"0,1,2,3/0/2", 16,
       "0:0 0:1 1:0 1:1 2:0 2:1 3:0 3:1 0:2 0:3 1:2 1:3 2:2 2:3 3:2 3:3"},
      // Groups, rows and blocks together, over two tiles.
      {"1,0;m/2/2", 24,
       "1:0 1:1 0:0 0:1 1:2 1:3 0:2 0:3 m:0 m:1 m:2 m:3 "
       "1:4 1:5 0:4 0:5 1:6 1:7 0:6 0:7 m:4 m:5 m:6 m:7"},
      {"0;1/2/3", 12, "0:0 0:1 0:2 0:3 0:4 0:5 1:0 1:1 1:2 1:3 1:4 1:5"},
      {"nes", 0, ""},
      {"planar2", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layout << ", " << c.count << " values");
    // The Order is built from the layout and the number of values; a count of 0 gives an empty
    // order.
    const Order order(Parse(c.layout), c.count);
    EXPECT_EQ(Written(order), c.order);
    // The inverse, and the walk, agree with it at every position.
    SlotWalker walk(order);
    // PositionOf must invert SlotAt at every position. The walker, advanced once per position,
    // must yield the same slots in the same sequence.
    for (std::size_t p = 0; p < order.size(); ++p) {
      const Slot slot = order.SlotAt(p);
      EXPECT_EQ(order.PositionOf(slot), p);
      EXPECT_EQ(walk.Next(), slot) << "position " << p;
    }
  }
}

TEST(Order, SaysHowTheValuesMakeTiles) {
  struct Case {
    std::string_view layout;
    std::size_t count;
    std::size_t tiles, rows, block;
  };
  // A "gb" tile holds 2 planes x 8 rows x block 1 = 16 values, so 32 values make 2 tiles. "st4"
  // takes its 64 values as one tile of 64 / 4 planes = 16 rows. "0,1,2,3/0/2" with 16 values gives
  // 16 / (4 x 2) = 2 rows. 0 values give 0 tiles and 0 rows.
  const Case cases[] = {
      {"gb", 32, 2, 8, 1},
      {"nes", 16, 1, 8, 1},
      {"st4", 64, 1, 16, 1},  // a 16 x 16 sprite
      {"0,1,2,3/0/2", 16, 1, 2, 2},
      {"interleaved2m", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const Order order(Parse(c.layout), c.count);
    EXPECT_EQ(order.tiles(), c.tiles);
    EXPECT_EQ(order.rows(), c.rows);
    EXPECT_EQ(order.block(), c.block);
  }
  // 18 values are no whole number of nes tiles of 16, so building the Order throws.
  EXPECT_THROW(Order(Parse("nes"), 18), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// Converting

struct ConvertCase {
  // The text to convert, the texts of the source and target layouts, and the text that the
  // conversion must give.
  std::string_view text;
  std::string_view from;
  std::string_view to;
  std::string_view expected;
};

TEST(Convert, MovesOnlyTheValues) {
  // From planar2 to interleaved2 with four values, the positions 0:0 0:1 1:0 1:1 become 0:0 1:0
  // 0:1 1:1, so the second and third values trade places, as 0x22 and 0x33 do in the first case.
  // Value texts move whole, whatever their form or width.
  const ConvertCase cases[] = {
      {"a[]={0x11,0x22,0x33,0x44};", "planar2", "interleaved2",
       "a[]={0x11,0x33,0x22,0x44};"},
      // Values of any width move whole; comments and separators stay.
      {"{0x11, 0x2, /* c */ 0x333,0x4};", "0;1", "0,1",
       "{0x11, 0x333, /* c */ 0x2,0x4};"},
      // The inverse of row 3.
      {"0xab,0x12,0xf0,0xcd,0x34,0x0f,", "interleaved2m", "planar2m",
       "0xab,0xcd,0x12,0x34,0xf0,0x0f,"},
      {"{0x01,0xf0, 0x02,0xf1};", "plusmask", "maskfirst",
       "{0xf0,0x01, 0xf1,0x02};"},
      // Two arrays whose declarations differ in length: values move between
      // them, the declarations stay.
      {"img[] = {0x01,0x02};\nimgMask[] = {0xf0,0xf1};\n", "0;m", "0,m",
       "img[] = {0x01,0xf0};\nimgMask[] = {0x02,0xf1};\n"},
      // Names and comments that hold "0x" are text.
      {"icon_10x10[] = { // 0x00 = off\n  0x01,0x02,0x03,0x04 };", "planar2",
       "interleaved2",
       "icon_10x10[] = { // 0x00 = off\n  0x01,0x03,0x02,0x04 };"},
      {"unsigned char hero_bin[] = {\n  0x3c, 0x7e, 0x42, 0x42\n};\n"
       "unsigned int hero_bin_len = 4;\n",
       "planar2", "interleaved2",
       "unsigned char hero_bin[] = {\n  0x3c, 0x42, 0x7e, 0x42\n};\n"
       "unsigned int hero_bin_len = 4;\n"},
      {"é[] = {0xé1,0x日本,0x22,0x😀};", "0;1", "0,1",
       "é[] = {0xé1,0x22,0x日本,0x😀};"},
      // A tile export with CR LF line ends and a comment over each tile.
      {"const unsigned char t[] = {\r\n  /* Tile 0x00 */\r\n"
       "  0x00,0x01,0x02,0x03,0x04,0x05,0x06,0x07,\r\n"
       "  0x10,0x11,0x12,0x13,0x14,0x15,0x16,0x17\r\n};\r\n",
       "nes", "gb",
       "const unsigned char t[] = {\r\n  /* Tile 0x00 */\r\n"
       "  0x00,0x10,0x01,0x11,0x02,0x12,0x03,0x13,\r\n"
       "  0x04,0x14,0x05,0x15,0x06,0x16,0x07,0x17\r\n};\r\n"},
      // Values of every form move as they are written, "0X" too.
      {"{0x11,0X22,0x33,0x44};", "planar2", "interleaved2", "{0x11,0x33,0X22,0x44};"},
      {"Tiles:\n\t.byte $11,%00100010 ; row 0\n\t.byte 51,0C4h\n", "planar2",
       "interleaved2", "Tiles:\n\t.byte $11,51 ; row 0\n\t.byte %00100010,0C4h\n"},
      {"const uint8_t t[] = {0b0001, B0010, 3, 04};", "0;1", "0,1",
       "const uint8_t t[] = {0b0001, 3, B0010, 04};"},
      // Numbers outside the initialisers stay.
      {"#define W 0x10\nconst char t[W] = {0x1, 0x2}; // 0x3\nint n = 0x4;", "0;1", "0,1",
       "#define W 0x10\nconst char t[W] = {0x1, 0x2}; // 0x3\nint n = 0x4;"},
      // The README's NES tile with one value written shorter: the tile's
      // values are not all of one width, and each still moves whole.
      {"const unsigned char tile[] = {\n  /* Tile 0x00 */\n"
       "  0x3C,0x42,0x81,0x81,0x81,0x81,0x42,0x3C,\n"
       "  0x0,0x3C,0x7E,0x7E,0x7E,0x7E,0x3C,0x00,\n};\n",
       "nes", "gb",
       "const unsigned char tile[] = {\n  /* Tile 0x00 */\n"
       "  0x3C,0x0,0x42,0x3C,0x81,0x7E,0x81,0x7E,\n"
       "  0x81,0x7E,0x81,0x7E,0x42,0x3C,0x3C,0x00,\n};\n"},
      // The same order under two names changes nothing.
      {"{0x1,0x2,0x3,0x4};", "interleaved2", "0,1/2", "{0x1,0x2,0x3,0x4};"},
      {"{0x1,0x2,0x3,0x4};", "st4", "0,1,2,3/1", "{0x1,0x2,0x3,0x4};"},
      {"no values", "nes", "gb", "no values"},
      {"", "snes4", "sms4", ""},
  };
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.from << " to " << c.to);
    // The layouts are parsed from their texts in each case, so preset names and raw patterns are
    // converted alike.
    const std::string converted = Convert(c.text, Parse(c.from), Parse(c.to));
    EXPECT_EQ(converted, c.expected);
    // Converting the result back must give the input text exactly, so each case also checks the
    // inverse conversion.
    EXPECT_EQ(Convert(converted, Parse(c.to), Parse(c.from)), c.text);
  }
}

// ---------------------------------------------------------------------------
// Arrays

// Texts of several arrays, in C and in assembler: the arrays chosen make
// the sprite, and every byte of the others stays.
TEST(Convert, TheArraysChosen) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::vector<std::size_t> arrays;  // numbers, as ListArrays gives them
    std::string_view expected;        // from planar2 to interleaved2
  };
  // The choice {0, 2} makes arrays a and c one sprite in the text's order, so b's value W, which
  // is no number, is never read. An empty choice converts nothing.
  const Case cases[] = {
      {"the tiles beside a palette",
       "const unsigned char pal[] = {0x0f,0x30,0x10};\n"
       "const unsigned char tiles[] = {0x11,0x22,0x33,0x44};\n",
       {1},
       "const unsigned char pal[] = {0x0f,0x30,0x10};\n"
       "const unsigned char tiles[] = {0x11,0x33,0x22,0x44};\n"},
      {"the short array beside a char array",
       "const unsigned char a[] = {0x01,0x02};\n"
       "const unsigned short b[] = {0x0304,0x0506,0x0708,0x090a};\n",
       {1},
       "const unsigned char a[] = {0x01,0x02};\n"
       "const unsigned short b[] = {0x0304,0x0708,0x0506,0x090a};\n"},
      {"two arrays are one sprite in the text's order; a fault in another stays",
       "a[] = {0x1, 0x2};\nb[] = {W, 3};\nc[] = {0x3, 0x4};\n",
       {0, 2},
       "a[] = {0x1, 0x3};\nb[] = {W, 3};\nc[] = {0x2, 0x4};\n"},
      {"labels of assembler",
       "Pal:\n\t.byte $0f,$30,$10\nTiles:\n\t.byte $11,$22 ; row 0\n\t.byte $33,$44\n",
       {1},
       "Pal:\n\t.byte $0f,$30,$10\nTiles:\n\t.byte $11,$33 ; row 0\n\t.byte $22,$44\n"},
      {"the data before the first label",
       "\tdb 1,2,3,4\nTiles:\n\t.word $1111,$2222,$3333\n",
       {0},
       "\tdb 1,3,2,4\nTiles:\n\t.word $1111,$2222,$3333\n"},
      {"none chosen", "a[] = {0x1, 0x2};", {}, "a[] = {0x1, 0x2};"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same choice is passed in both directions, so the round trip must give the original text
    // back.
    const auto chosen = conversions::ArrayChoice::Only(c.arrays);
    const std::string converted = Convert(c.text, Parse("planar2"), Parse("interleaved2"), chosen);
    EXPECT_EQ(converted, c.expected);
    EXPECT_EQ(Convert(converted, Parse("interleaved2"), Parse("planar2"), chosen), c.text);
  }
  // Without a choice, the arrays' values run on from one into the next, as
  // they always have: two arrays declared alike hold the two planes.
  EXPECT_EQ(Convert("const unsigned char a[] = {0x1,0x2};\nconst uint8_t b[] = {0x3,0x4};",
                    Parse("planar2"), Parse("interleaved2")),
            "const unsigned char a[] = {0x1,0x3};\nconst uint8_t b[] = {0x2,0x4};");
}

// A value moves only where a value declared alike was: the refusal names
// both arrays and their lines, at the value that would move.
TEST(Convert, RefusesAMoveIntoAnArrayDeclaredOtherwise) {
  // `sentence` is the whole of what(). `between_arrays` is false only in the last case, where the
  // two directives share one array.
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string_view from, to;
    std::string_view sentence;
    std::string_view at;  // the value refused, the first of its text
    bool between_arrays = true;
  };
  const Case cases[] = {
      {"a short into a char array",
       "const unsigned char a[] = {0x01,0x02};\nconst unsigned short b[] = {0x0304,0x0506};\n",
       "interleaved2", "planar2",
       "Value 3 (0x0304) of array \"b\" (line 2, const unsigned short) would move into array "
       "\"a\" (line 1, const unsigned char), whose element type differs; convert each array "
       "on its own, or only arrays of one element type.",
       "0x0304"},
      {"another element type", "const unsigned char a[] = {0x01,0x02};\nshort b[] = {0x0304,0x0506};\n",
       "planar2", "interleaved2",
       "Value 3 (0x0304) of array \"b\" (line 2, short) would move into array \"a\" (line 1, "
       "const unsigned char), whose element type differs; convert each array on its own, or "
       "only arrays of one element type.",
       "0x0304"},
      {"a type and none", "const unsigned char a[] = {0x1,0x2};\n\n{0x3,0x4};", "planar2",
       "interleaved2",
       "Value 3 (0x3) of the array on line 3 (no element type) would move into array \"a\" "
       "(line 1, const unsigned char), whose element type differs; convert each array on its "
       "own, or only arrays of one element type.",
       "0x3"},
      {"labels of two widths", "Bytes:\n\t.byte 1,2\nWords:\n\t.word 3,4\n", "planar2",
       "interleaved2",
       "Value 3 (3) of array \"Words\" (line 3, .word) would move into array \"Bytes\" (line "
       "1, .byte), whose directive differs; convert each array on its own, or only arrays of "
       "one directive.",
       "3"},
      {"the Z80's hex onto a line of another assembler's", "A:\n\tdb #3C,#42\nB:\n\t.byte 1,2\n",
       "planar2", "interleaved2",
       "Value 3 (1) of array \"B\" (line 3, .byte) would move into array \"A\" (line 1, db), "
       "whose directive differs; convert each array on its own, or only arrays of one "
       "directive.",
       "1"},
      {"two directives in one array", "Tiles:\n\t.byte 1,2\n\t.word 3,4\n", "planar2",
       "interleaved2",
       "Value 3 (3) of array \"Tiles\" (line 1) would move from a line of \".word\" to one of "
       "\".byte\"; write the array with one directive, or give the lines of each directive a "
       "label of their own.",
       "3", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const std::string result = Convert(c.text, Parse(c.from), Parse(c.to));
      ADD_FAILURE() << "converted to \"" << result << "\"";
    } catch (const layouts::DeclarationError& e) {
      EXPECT_EQ(std::string_view(e.what()), c.sentence);
      // what() must be the reason and the advice joined by "; ", followed by a full stop.
      EXPECT_EQ(e.reason() + "; " + e.advice() + ".", c.sentence);
      EXPECT_EQ(e.between_arrays(), c.between_arrays);
      // The refused value is searched for after the first "{", past the declaration. In assembler
      // text, find returns npos, npos + 1 wraps to 0, and the search starts at the beginning of
      // the text.
      const std::size_t at = c.text.find(c.at, c.text.find('{') + 1);
      EXPECT_EQ(e.place(), (Place{Input::kText, at, at + c.at.size()}));
    }
  }
  // Each array alone converts.
  const std::string_view text =
      "const unsigned char a[] = {0x01,0x02};\nconst unsigned short b[] = {0x0304,0x0506};\n";
  // Each array alone holds two values, and with two values interleaved2 and planar2 give them the
  // same order, so each chosen array converts to itself.
  for (const std::size_t k : {0, 1}) {
    EXPECT_EQ(Convert(text, Parse("interleaved2"), Parse("planar2"),
                      conversions::ArrayChoice::Only({k})),
              text);
  }
}

TEST(Split, TheArraysChosen) {
  // Only the chosen array's values are halved; the other array keeps its four-digit value.
  EXPECT_EQ(Split("a[] = {0x1234};\nb[] = {0xabcd, 0xef01};", conversions::ArrayChoice::Only({1})),
            "a[] = {0x1234};\nb[] = {0xab, 0xcd, 0xef, 0x01};");
  // In assembler text the labels make the arrays: array 0 is A's data, so only $1234 is split.
  EXPECT_EQ(Split("A:\n\t.word $1234\nB:\n\t.word $abcd,$ef01\n",
                  conversions::ArrayChoice::Only({0})),
            "A:\n\t.word $12,$34\nB:\n\t.word $abcd,$ef01\n");
}

// "0x00,0x01,...": `count` byte values.
std::string Bytes(std::size_t count) {
  // Value k, counted from 0, is "0x" followed by two lower-case hex digits of k modulo 256. Each
  // value takes 4 bytes and starts at byte 5k, which the refusal places below rely on: in
  // Bytes(18), value 17 spans bytes 80 to 84.
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += (i > 0 ? ",0x" : "0x") + std::string(1, "0123456789abcdef"[i / 16 % 16]) +
            "0123456789abcdef"[i % 16];
  }
  return text;
}

// A refused text: converted from `from` to `to`, or split where `from` is
// empty; what the sentence must say, and where the fault is.
struct Refusal {
  // An empty `from` means the text is split instead of converted.
  std::string_view name;
  std::string text;
  std::string_view from, to;
  std::vector<std::string_view> mentions;
  std::size_t begin, end;  // of the place in the text
};

TEST(ConvertAndSplit, RefuseWithASentenceAndThePlace) {
  // The place covers the first value left over. With 16 values in tiles of 6, two tiles take 12,
  // and value 13 starts at byte 12 x 5 = 60. Places count bytes, so "0xé日本" spans 10 bytes
  // although its digits count as 3. For mixed syntaxes, the place is the assembler directive.
  const Refusal refusals[] = {
      {"a tile left unfilled", Bytes(18), "nes", "gb",
       {"18 values don't fill whole tiles of 16 (nes): values 17 to 18 are "
        "left over."},
       80, 84},
      {"one value", "{0x12};", "nes", "gb",
       {"1 value doesn't fill whole tiles of 16 (nes): value 1 is left over."},
       1, 5},
      {"fills from's tiles but not to's", Bytes(16), "nes", "0,1/3",
       {"16 values don't fill whole tiles of 6 (0,1/3): values 13 to 16 are "
        "left over."},
       60, 64},
      {"planes without tiles", "{0x1,0x2,0x3};", "planar2", "interleaved2",
       {"3 values can't be shared equally among 2 planes (planar2): value 3 is "
        "left over."},
       9, 12},
      {"blocks without tiles", Bytes(6), "0,1,2,3/0/2", "0;1;2;3/0/2",
       {"6 values can't be shared equally among 4 planes in blocks of 2 "
        "(0,1,2,3/0/2): values 1 to 6 are left over."},
       0, 4},
      {"one plane in blocks", "0x1,0x2,0x3", "0/0/2", "0/0/2",
       {"3 values don't fill whole blocks of 2 (0/0/2): value 3 is left over."},
       8, 11},
      {"an empty value", "{0x12,0x};", "planar2", "interleaved2",
       {"Value 2 is empty"}, 6, 8},
      {"an unclosed comment", "{0x1,0x2 /* };", "planar2", "interleaved2",
       {"never closed"}, 9, 11},
      {"no number of its form", "\t.byte $11,$2G\n", "planar2", "interleaved2",
       {"Value 2 ($2G) is no number"}, 11, 14},
      {"C arrays and assembler data both", "a[] = {0x1,0x2};\n\tdb $3,$4\n", "planar2",
       "interleaved2", {"both a C array (on line 1)", "\"db\" on line 2"}, 18, 20},
      {"split: a decimal value", "{0x1234, 60};", "", "",
       {"Value 2 (60) is decimal"}, 9, 11},
      {"split: an odd number of binary digits", "\t.byte %011\n", "", "",
       {"Value 1 (%011) has 3 digits, an odd number"}, 7, 11},
      {"an odd number of digits", "{0xab, 0xabc};", "", "",
       {"Value 2 (0xabc) has 3 digits, an odd number"}, 7, 12},
      {"a value of one digit", "{0x1};", "", "",
       {"Value 1 (0x1) has 1 digit, an odd number"}, 1, 4},
      {"an odd number of characters", "0xé日本", "", "",
       {"Value 1 (0xé日本) has 3 digits"}, 0, 10},
      {"split refuses what FindValues refuses", "0xab, 0x", "", "",
       {"Value 2 is empty"}, 6, 8},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    try {
      // Split is used where `from` is empty, Convert otherwise; both refuse with a ConversionError
      // that carries a byte range in the text.
      const std::string result = r.from.empty()
                                     ? Split(r.text)
                                     : Convert(r.text, Parse(r.from), Parse(r.to));
      ADD_FAILURE() << "converted to \"" << result << "\"";
    } catch (const ConversionError& e) {
      ExpectSentence(e.what(), r.mentions);
      EXPECT_EQ(e.place(), (Place{Input::kText, r.begin, r.end}))
          << "[" << e.place().begin << ", " << e.place().end << ") for: " << e.what();
    }
  }
}

// The text holds an empty value and an unclosed comment, either of which would refuse it if it
// were read. A LayoutError here therefore shows that the planes are compared before the text is
// read.
TEST(Convert, RefusesLayoutsWithDifferentPlanesBeforeReadingTheText) {
  struct Case {
    std::string_view from, to, sentence;
  };
  // The sentence lists each layout's planes and names the mask as such. "0,2" and "1;0" are
  // refused although both have two planes, because their plane numbers differ.
  const Case cases[] = {
      {"nes", "snes4",
       "nes has planes 0 and 1, but snes4 has planes 0, 1, 2 and 3; both "
       "layouts need the same planes."},
      {"planar2", "planar2m",
       "planar2 has planes 0 and 1, but planar2m has planes 0, 1 and the mask; "
       "both layouts need the same planes."},
      {"0", "m", "0 has plane 0, but m has only the mask; both layouts need "
                 "the same planes."},
      {"0,2", "1;0", "0,2 has planes 0 and 2, but 1;0 has planes 0 and 1; "
                     "both layouts need the same planes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    try {
      Convert("{0x12, 0x /* an empty value, never read", Parse(c.from), Parse(c.to));
      ADD_FAILURE() << "converted";
    } catch (const LayoutError& e) {
      EXPECT_EQ(std::string_view(e.what()), c.sentence);
    }
  }
}

// ---------------------------------------------------------------------------
// Splitting

TEST(SplitLayout, DoublesTheBlock) {
  // SplitLayout doubles BLOCK and keeps the planes and ROWS. "gb" goes from block 1 to block 2,
  // and "0" gains "/0" for ROWS because a BLOCK can only be written after it.
  EXPECT_EQ(layouts::SplitLayout(Parse("gb")).pattern(), "0,1/8/2");
  EXPECT_EQ(layouts::SplitLayout(Parse("0")).pattern(), "0/0/2");
  EXPECT_EQ(layouts::SplitLayout(Parse("0,1,2,3/0/2")).pattern(), "0,1,2,3/0/4");
  // Doubling a BLOCK of 65536 would pass the 65536 limit, so SplitLayout throws.
  EXPECT_THROW(layouts::SplitLayout(Parse("0/1/65536")), layouts::LayoutError);
}

TEST(Split, HalvesEveryValueAndJoiningGivesTheTextBack) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  // Each value is halved by its digits, with its marker kept on both halves. A comma right behind
  // the first value, together with the spaces or tabs after it, becomes the separator. Where a
  // line break follows the comma, or no comma follows the value, the separator is ",".
  const Case cases[] = {
      {"{0xabcd, 0x1234};", "{0xab, 0xcd, 0x12, 0x34};"},
      {"{0xabcd,0x1234};", "{0xab,0xcd,0x12,0x34};"},
      {"{0xabcd,\t 0x1234};", "{0xab,\t 0xcd,\t 0x12,\t 0x34};"},
      // Without a comma right behind the first value, the separator is ",".
      {"{0xabcd /* a */, 0x1234};", "{0xab,0xcd /* a */, 0x12,0x34};"},
      {"0xabcd", "0xab,0xcd"},
      {"{0xabcd,\r\n 0x1234};", "{0xab,0xcd,\r\n 0x12,0x34};"},
      // Any even width; "0x" inside a value stays text.
      {"0xab,0xC0002000", "0xa,0xb,0xC000,0x2000"},
      {"0xa0x1", "0xa0,0xx1"},
      {"0xé1日本,0xab", "0xé1,0x日本,0xa,0xb"},
      // Names and comments that hold "0x" are text, and line ends stay.
      {"static const unsigned short icon_10x10[] = {\r\n"
       "  /* Tile 0x00 */\r\n  0x3C7E, 0x4242,\r\n};\r\n",
       "static const unsigned short icon_10x10[] = {\r\n"
       "  /* Tile 0x00 */\r\n  0x3C, 0x7E, 0x42, 0x42,\r\n};\r\n"},
      {"unsigned short x[] = {\n  0xab12, 0xcd34\n};\nunsigned int x_len = 4;\n",
       "unsigned short x[] = {\n  0xab, 0x12, 0xcd, 0x34\n};\nunsigned int x_len = 4;\n"},
      {"", ""},
      {"no values", "no values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string split = Split(c.text);
    EXPECT_EQ(split, c.expected);
    // JoinBytePairs must undo each split exactly.
    EXPECT_EQ(conversions::JoinBytePairs(split), c.text);
  }
  // Every form of hex and binary keeps its marker on both halves.
  const Case forms[] = {
      {"\t.word $3C42, %0011110001000010\n", "\t.word $3C, $42, %00111100, %01000010\n"},
      {"\tdw 3C42h,0C342h,12ABh,#1234\n", "\tdw 3Ch,42h,0C3h,42h,12h,0ABh,#12,#34\n"},
      {"\tdw 0011110001000010b\n", "\tdw 00111100b,01000010b\n"},
      {"\t!word %..####....#....#\n", "\t!word %..####..,%..#....#\n"},
      {"const uint16_t t[] = {0b0011110001000010, B0011, 0X3C42};",
       "const uint16_t t[] = {0b00111100, 0b01000010, B00, B11, 0X3C, 0X42};"},
  };
  // "h" halves that would start with a letter get a leading 0 ("0C3h", "0ABh"). Binary halves keep
  // "%", "0b", "B" or a trailing "b". ACME's "." and "#" digits split like 0 and 1.
  for (const Case& c : forms) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Split(c.text), c.expected);
  }
}

// Values of 65,535 bytes and more move and split whole, whether they come
// first or after others.
TEST(ConvertAndSplit, LongValues) {
  // The digit counts lie around 65536. Odd counts are made even first, so 65533 gives 65532 "a"
  // digits and halves of 32766.
  for (const std::size_t digits : {65533, 65534, 65535, 65536, 65538, 69998}) {
    for (const bool first : {true, false}) {
      SCOPED_TRACE(testing::Message() << digits << " digits, first: " << first);
      const std::string long_value = "0x" + std::string(digits - digits % 2, 'a');
      const std::string head = first ? "" : "0x11,";
      const std::string tail = first ? ",0x11,0x22,0x33\n" : ",0x22,0x33\n";
      const std::string text = head + long_value + tail;
      // planar2 to interleaved2: the second value and the third trade places.
      const std::string moved = Convert(text, Parse("0;1"), Parse("0,1"));
      EXPECT_EQ(moved, first ? long_value + ",0x22,0x11,0x33\n"
                             : "0x11,0x22," + long_value + ",0x33\n");
      EXPECT_EQ(Convert(moved, Parse("0,1"), Parse("0;1")), text);
      const std::string half(digits / 2, 'a');
      // Each "0x11" splits into "0x1,0x1", and the long value splits into two halves of `half`
      // digits.
      EXPECT_EQ(Split(text), (first ? "0x" + half + ",0x" + half + ",0x1,0x1,0x2,0x2,0x3,0x3\n"
                                    : "0x1,0x1,0x" + half + ",0x" + half + ",0x2,0x2,0x3,0x3\n"));
    }
  }
}

}  // namespace
