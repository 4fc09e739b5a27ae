// FindValues reads sprite data in C, in assembler and as a list: every form
// of number with its place and width, the arrays, and each refusal with its
// place.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "test_support.h"

namespace {

using conversions::FindValues;
using conversions::Syntax;

// A value as the table gives it: its text, and its width in bits.
struct Found {
  // A view into the text that was read, as cut out by FoundIn; it compares by its characters, so
  // an expected literal matches wherever the found one lies.
  std::string_view text;
  // The width the reading gives the value, from bits(i); for an untyped array this may differ from
  // the declared width, e.g. "0x3" reads as 4 bits with 0 declared.
  int bits;
  // The width from declared_bits(i): 0 where nothing in the text declares one, as in a C array
  // without an element type or a list, e.g. "0x07" in "icon_10x10[] = {0x07, 10};" is 8 bits, 0
  // declared.
  int declared;

  // All three fields must match, so a value with the right text but another width fails the case.
  friend bool operator==(const Found&, const Found&) = default;
};

// Lets gtest print a mismatch as text, bits and declared width, e.g. "0x3 4/0".
std::ostream& operator<<(std::ostream& out, const Found& found) {
  return out << found.text << " " << found.bits << "/" << found.declared;
}

// A refusal by FindValues throws ConversionError out of here; callers that expect a reading catch
// it.
std::vector<Found> FoundIn(std::string_view text) {
  // The one-argument form reads the whole text and finds its syntax itself.
  const conversions::ValueIndex values = FindValues(text);
  std::vector<Found> found;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // begin and end are byte offsets with end one past the last byte, so end - begin is the
    // value's length.
    found.push_back({text.substr(values[i].begin, values[i].end - values[i].begin),
                     values.bits(i), values.declared_bits(i)});
  }
  // An empty vector where the text holds no values, as in the "no values" case.
  return found;
}

// For each case, the values with their widths, and the syntax FindValues settles on, must both
// match.
TEST(FindValues, EveryFormOfNumber) {
  struct Case {
    std::string_view name;
    std::string_view text;
    // The syntax the whole text is read as, from syntax() of the result.
    Syntax syntax;
    std::vector<Found> values;
  };
  // Both the values that count and the numbers that must be left out are tested; for example, in
  // the "numbers elsewhere" case, only "3" counts.
  const Case cases[] = {
      // Assembler: each directive gives its width.
      {"ca65 hex and binary", "sprites:\n.byte $f0, %00000001, 12 ; row 0\n", Syntax::kAssembler,
       {{"$f0", 8, 8}, {"%00000001", 8, 8}, {"12", 8, 8}}},
      {"suffixes h and b", "\tdb 0C3h,3CH,00111100b\n", Syntax::kAssembler,
       {{"0C3h", 8, 8}, {"3CH", 8, 8}, {"00111100b", 8, 8}}},
      {"# and & after Z80 directives", " DEFB #00,#50\n defw &1234\n", Syntax::kAssembler,
       {{"#00", 8, 8}, {"#50", 8, 8}, {"&1234", 16, 16}}},
      {"z88dk's @ and ACME's dots", "\tdefb @11111100\n\t!byte %..####..\n", Syntax::kAssembler,
       {{"@11111100", 8, 8}, {"%..####..", 8, 8}}},
      {"C hex in sdas", ".DB 0x00,0X3c ;32\n", Syntax::kAssembler, {{"0x00", 8, 8}, {"0X3c", 8, 8}}},
      {"words and longs", "\tdc.w $1234\n\tDC.L\t$00055000\n\t.dword 7\n\t!32 1\n",
       Syntax::kAssembler, {{"$1234", 16, 16}, {"$00055000", 32, 32}, {"7", 32, 32}, {"1", 32, 32}}},
      {"every byte directive", ".byt 1\n.db 2\ndefb 3\n.defb 4\nbyte 5\nfcb 6\n.fcb 7\n!by 8\n!8 9\n",
       Syntax::kAssembler,
       {{"1", 8, 8}, {"2", 8, 8}, {"3", 8, 8}, {"4", 8, 8}, {"5", 8, 8}, {"6", 8, 8}, {"7", 8, 8},
        {"8", 8, 8}, {"9", 8, 8}}},
      {"every word directive", ".word 1\n.dw 2\ndw 3\ndefw 4\n!word 5\n.hword 6\n.long 7\n",
       Syntax::kAssembler,
       {{"1", 16, 16}, {"2", 16, 16}, {"3", 16, 16}, {"4", 16, 16}, {"5", 16, 16}, {"6", 16, 16},
        {"7", 32, 32}}},
      {"labels in column 1, with and without a colon",
       "BOX     BYTE 170,17\nTiles: .byte 1\n._bubble\n\tdefb 2\n", Syntax::kAssembler,
       {{"170", 8, 8}, {"17", 8, 8}, {"1", 8, 8}, {"2", 8, 8}}},
      {"numbers elsewhere are no values",
       "\torg $8000\n\tld a,#3C\n\tALIGN $100\nW = 16\n; .byte $99\n* .byte 1\n"
       "/* .byte 2 */\n\t.byte 3 // 4\n",
       Syntax::kAssembler, {{"3", 8, 8}}},
      {"a directive glued to its operand is none", "\t!32%1\n\t.byte$2\n\t.byte 3\n",
       Syntax::kAssembler, {{"3", 8, 8}}},
      {"CR LF and trailing blanks", "\tdc.l\t$00111000    \r\n\tdc.l $1\r\n", Syntax::kAssembler,
       {{"$00111000", 32, 32}, {"$1", 32, 32}}},
      // C: the element type gives the width; without one, hex has 4 bits a
      // digit and other numbers the width of the array's largest.
      {"decimal and hex in a typed array", "static const uint8_t t[]={0,24,0x3c,255};",
       Syntax::kC, {{"0", 8, 8}, {"24", 8, 8}, {"0x3c", 8, 8}, {"255", 8, 8}}},
      {"binary of both kinds", "const byte I[] = {\n  B00011000, 0b111100, 0B1\n};",
       Syntax::kC, {{"B00011000", 8, 8}, {"0b111100", 8, 8}, {"0B1", 8, 8}}},
      {"octal in C", "const char t[] = {074, 0};", Syntax::kC, {{"074", 8, 8}, {"0", 8, 8}}},
      {"types of every width",
       "unsigned short a[]={1};\nlong b[]={2};\nunsigned long long c[]={3};\nWORD d[]={4};\n"
       "u32 e[]={5};",
       Syntax::kC, {{"1", 16, 16}, {"2", 32, 32}, {"3", 64, 64}, {"4", 16, 16}, {"5", 32, 32}}},
      {"no type: hex by digits, decimal by the largest", "int t[] = {0x3, 0xab12, 300, 7};",
       Syntax::kC, {{"0x3", 4, 0}, {"0xab12", 16, 0}, {"300", 16, 0}, {"7", 16, 0}}},
      {"nested braces", "const u8 f[][2] = {{1,2},{3,4}};", Syntax::kC,
       {{"1", 8, 8}, {"2", 8, 8}, {"3", 8, 8}, {"4", 8, 8}}},
      {"sizes, lengths, defines and structures are no values",
       "#define W 16\nunsigned char h[16] = {0x01, /* 0x02 */ 0x03};\nunsigned int h_len = 2;\n"
       "const img_t d = { .w = 16, .data = h };\nenum { A = 0x10 };\nvoid *p[] = {NULL};\n",
       Syntax::kC, {{"0x01", 8, 8}, {"0x03", 8, 8}}},
      {"0x glued to a name is no value", "icon_10x10[] = {0x07, 10};", Syntax::kC,
       {{"0x07", 8, 0}, {"10", 8, 0}}},
      {"0X is hex", "{0xC000,0XE000};", Syntax::kC, {{"0xC000", 16, 0}, {"0XE000", 16, 0}}},
      {"a control character between values", "const char t[] = {0x1, 0x2,\x08\x08};",
       Syntax::kC, {{"0x1", 8, 8}, {"0x2", 8, 8}}},
      // A list: "0x" and "0b" values anywhere.
      {"a list", "0xab,0xcd, 0b101 // 0x12\n", Syntax::kList,
       {{"0xab", 8, 0}, {"0xcd", 8, 0}, {"0b101", 8, 0}}},
      {"a list of words", "0xabcd,0x1234,", Syntax::kList, {{"0xabcd", 16, 0}, {"0x1234", 16, 0}}},
      {"no values", "no values here", Syntax::kList, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal would otherwise leave the test through the exception; catching it reports the
    // sentence under the case's trace, and the next cases still run.
    try {
      EXPECT_EQ(FoundIn(c.text), c.values);
      // The text is read a second time here; only the syntax of this reading is compared.
      EXPECT_EQ(FindValues(c.text).syntax(), c.syntax);
    } catch (const conversions::ConversionError& error) {
      // ADD_FAILURE is non-fatal, so one refused case does not stop the loop.
      ADD_FAILURE() << "refused: " << error.what();
    }
  }
}

// In "icon_10x10[16] = {0x07, 7};" the "0x10" in the name and the size 16 are skipped: "0x07"
// spans bytes 18 to 22 and "7" spans 24 to 25.
TEST(FindValues, ValuesHaveTheirPlaces) {
  EXPECT_EQ(FindValues("icon_10x10[16] = {0x07, 7};"),
            (std::vector<conversions::Value>{{18, 22}, {24, 25}}));
  // The tab is byte 0, so "$3C" spans 7 to 10 and "%0101" spans 11 to 16; the "0x00" after ";" is
  // a comment.
  EXPECT_EQ(FindValues("\t.byte $3C,%0101 ; 0x00"),
            (std::vector<conversions::Value>{{7, 10}, {11, 16}}));
}

// Reading shows a first line with the syntax and then one "array" line per array: name, type,
// width, starting offset and value count.
TEST(FindValues, ArraysWithTheirNamesAndTypes) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::string expected;  // as Reading shows the arrays
  };
  // In the first case "{0x3}" starts at 46, just after the 45-byte first line and its newline,
  // while a named array starts at its declaration. "Empty:" holds no data and is not listed.
  const Case cases[] = {
      {"C arrays",
       "const unsigned char tiles[] PROGMEM = {1, 2};\n{0x3};\nshort w[2] = {};\n",
       "C\narray tiles (const unsigned char, 8) from 0: 2\narray  (, 0) from 46: 1\n"
       "array w (short, 16) from 53: 0"},
      {"labels",
       "; tiles\nTiles:\n\t.byte 1,2\n\t.word 3\nEmpty:\nSprite\n\tdb 4\n",
       "assembler\narray Tiles (.byte, 8) from 8: 3\narray Sprite (db, 8) from 42: 1"},
      {"data before the first label", "\tdc.b 1\nlabel:\n", "assembler\narray  (dc.b, 8) from 1: 1"},
      {"a list", "  0x1,0x2", "list\narray  (, 0) from 2: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading gets the text and a callable that does the reading; the lines other than the syntax
    // and the arrays are dropped below.
    std::string shown = conversions::tests::Reading(c.text, [&] { return FindValues(c.text); });
    // The arrays alone.
    std::string arrays;
    for (std::size_t at = 0; at < shown.size();) {
      // find returns npos for a last line without a newline; min turns it into the text's size.
      const std::size_t end = std::min(shown.find('\n', at), shown.size());
      const std::string_view line = std::string_view(shown).substr(at, end - at);
      // The first line names the syntax; it is kept together with every line that starts with
      // "array".
      if (at == 0 || line.starts_with("array")) {
        // The newline goes only between kept lines, so the result has no trailing newline.
        if (at != 0) arrays += '\n';
        arrays.append(line);
      }
      // Past the last line, end + 1 exceeds the size and the loop ends.
      at = end + 1;
    }
    EXPECT_EQ(arrays, c.expected);
  }
}

// Every refusal must throw, name each of its mentions in one line, and give a place that covers
// exactly the offending text.
TEST(FindValues, RefusesWithASentenceAndThePlace) {
  struct Case {
    std::string_view name;
    std::string_view text;
    std::vector<std::string_view> mentions;
    // For "\t.byte 255,256\n" this is "256", at bytes 11 to 14; for a trailing comma, it is the
    // comma itself.
    std::string_view at;  // the text at the place
  };
  const Case cases[] = {
      {"too large for .byte", "\t.byte 255,256\n", {"Value 2 (256) is too large for \".byte\""}, "256"},
      {"too large for a type", "const unsigned char t[] = {0x0ff, 0x1ff};",
       {"Value 2 (0x1ff)", "\"const unsigned char\", which holds 8 bits"}, "0x1ff"},
      {"too large for 64 bits", "{99999999999999999999};", {"at most 64 bits"},
       "99999999999999999999"},
      {"no number of its form", "\t.byte $3G\n", {"Value 1 ($3G) is no number", "hex digits"}, "$3G"},
      {"binary with a 2", "\t.byte %0121\n", {"Value 1 (%0121) is no number"}, "%0121"},
      {"octal with an 8", "const char t[] = {089};", {"Value 1 (089)", "octal"}, "089"},
      {"# after .byte", "\t.byte #3C\n", {"read differently", "dasm and sdas", "$3C"}, "#3C"},
      {"& after .byte", "\t.byte &3C\n", {"octal to xa"}, "&3C"},
      {"a leading zero in assembler", "\tdb 074\n", {"Value 1 (074)", "octal to dasm"}, "074"},
      {"@ and other digits", "\tdefb @123\n", {"Value 1 (@123)", "z88dk"}, "@123"},
      {"a name", "\t.word <label\n", {"Value 1 (<label) is no number"}, "<label"},
      {"a string", "\t.byte \"AB\",0\n", {"Value 1 (\"AB\") is no number"}, "\"AB\""},
      {"a trailing comma", "\tdb $01,\n", {"empty value after value 1 ($01)"}, ","},
      {"two commas", "\tdb $01,,$02\n", {"empty value after value 1 ($01)"}, ","},
      {"no comma", "\tDC.B $07 $80\n", {"Value 1 ($07) and \"$80\"", "no comma"}, "$80"},
      {"a name among numbers", "const uint8_t s[] = {W, H, 0x3c};",
       {"\"W\" stands among the numbers of array \"s\""}, "W"},
      {"a negative number", "const char t[] = {1, -1};", {"\"-1\" stands among"}, "-1"},
      {"a preprocessor line among the values", "const char t[] = {\n#if X\n1,\n#endif\n};",
       {"A preprocessor line, \"#if X\"", "array \"t\""}, "#if X"},
      {"C and assembler", "a[] = {0x1};\n\t.byte $2\n",
       {"both a C array (on line 1)", "(\".byte\" on line 2)"}, ".byte"},
      {"an empty 0x in C", "{0x12, 0x};", {"Value 2 is empty"}, "0x"},
      {"a comment never closed", "{0x12 /* open", {"never closed"}, "/*"},
      {"a comment never closed in assembler", "\t.byte 1 /* open\n", {"never closed"}, "/*"},
      {"a comment never closed in a structure", "s = {.w = 1, /* open", {"never closed"}, "/*"},
      {"a $ at the very end", "\t.byte 1,$", {"Value 2 ($) is no number"}, "$"},
      {"a value glued to a non-ASCII character", "{0x11,\u00a00x22};", {"(U+00A0)"}, "0x22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // A reading that returns counts as a failure, because each case here must be refused.
      FindValues(c.text);
      ADD_FAILURE() << "read";
    } catch (const conversions::ConversionError& error) {
      const std::string_view sentence = error.what();
      for (const std::string_view mention : c.mentions) {
        EXPECT_NE(sentence.find(mention), std::string_view::npos)
            << "\"" << sentence << "\" does not mention \"" << mention << "\"";
      }
      // A sentence must stay on one line, whatever the text holds.
      EXPECT_EQ(sentence.find('\n'), std::string_view::npos) << sentence;
      // place() uses the same half-open byte offsets as a Value, cut from the case's own text.
      EXPECT_EQ(c.text.substr(error.place().begin, error.place().end - error.place().begin), c.at)
          << sentence;
    }
  }
}

// Values are declared alike where their widths and, in assembler, their
// directives are: what decides whether a value may move into another's
// place.
TEST(FindValues, ValuesDeclaredAlike) {
  struct Case {
    std::string_view name;
    std::string_view text;
    // A comma goes only before a value that has a directive, so two values without one show as
    // "--".
    std::string_view directives;  // of each value, "-" for none
    // '=' needs declared_alike both ways between value 0 and this value, so a relation that holds
    // one way only shows 'x'.
    std::string alike;            // each value: "=" alike the first, "x" not
    bool one;                     // one_declaration()
  };
  // Untyped C arrays are alike even at different widths, yet one_declaration() is false for them,
  // while a list gives true.
  const Case cases[] = {
      {"C of one width", "unsigned char a[] = {1};\nuint8_t b[] = {0x2};", "--", "==", true},
      {"C of two widths", "unsigned char a[] = {1};\nunsigned short b[] = {0x2};", "--", "=x",
       false},
      {"a type and none", "unsigned char a[] = {1};\n{0x2};", "--", "=x", false},
      {"a list", "0x1,0x22", "--", "==", true},
      {"fitted widths are no declaration", "a[] = {1};\nb[] = {300};", "--", "==", false},
      {"one directive in any case", "A:\n db 1\n DB 2\nB:\n db 3", "db,db,db", "===", true},
      {"two directives of one width", "A:\n db 1\n .byte 2", "db,.byte", "=x", false},
      {"two widths in one array", "A:\n .byte 1\n .word 2\n .byte 3", ".byte,.word,.byte",
       "=x=", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const conversions::ValueIndex values = FindValues(c.text);
    std::string directives;
    std::string alike;
    for (std::size_t i = 0; i < values.size(); ++i) {
      // An empty span, where end does not exceed begin, stands for no directive.
      const conversions::Value directive = values.directive(i);
      if (i > 0 && directive.end > directive.begin) directives += ',';
      directives += directive.end > directive.begin
                        ? std::string(c.text.substr(directive.begin, directive.end - directive.begin))
                        : "-";
      alike += values.declared_alike(0, i) && values.declared_alike(i, 0) ? '=' : 'x';
    }
    EXPECT_EQ(directives, c.directives);
    EXPECT_EQ(alike, c.alike);
    EXPECT_EQ(values.one_declaration(), c.one);
  }
  // The first line of a run writes its directive.
  const conversions::ValueIndex values = FindValues("A:\n db 1\n DB 2\nB:\n .word 3");
  // Value 1 sits on the " DB 2" line, yet its directive is the "db" at bytes 4 to 6 on the run's
  // first line.
  EXPECT_EQ(values.directive(1), (conversions::Value{4, 6}));
  // Value 2 is under label B, whose run starts with ".word" at bytes 19 to 24.
  EXPECT_EQ(values.directive(2), (conversions::Value{19, 24}));
  // Arrays left out leave no directive behind.
  const conversions::ValueIndex chosen =
      FindValues("A:\n .word 1\nB:\n db 2", conversions::Input::kText,
                 conversions::ArrayChoice::Only({1}));
  // Only array 1 ("B: db 2") is read, so the ".word" of A has no effect on one_declaration().
  EXPECT_TRUE(chosen.one_declaration());
}

// Arrays are listed with their faults, and a reading of some arrays reads
// theirs alone: a fault in any other is none.
TEST(ListArrays, ListsEveryArrayAndItsFault) {
  struct Case {
    std::string_view name;
    std::string_view text;
    // Each line shows the name, the index of the first value across all arrays "+" the count, the
    // array's text in brackets, and the fault's first words.
    std::vector<std::string> listed;  // name: count, the array's text, fault
  };
  // In "b: 2+1", "W" is refused, so only "3" counts; numbering still runs on, and "{0x4}" begins
  // at 3. The structure "s" is not listed.
  const Case cases[] = {
      {"C", "const uint8_t a[] = {1, 2};\nconst img_t s = {.w = 1};\nb[] = {W, 3};\n{0x4};",
       {"a: 0+2 [const uint8_t a[] = {1, 2}]", "b: 2+1 [b[] = {W, 3}] \"W\" stands",
        ": 3+1 [{0x4}]"}},
      {"assembler", "Tiles:\n\t.byte 1,2\n\t.byte 3 ; c\nBad:\n\t.byte 256\nNone:\n",
       {"Tiles: 0+3 [Tiles:\n\t.byte 1,2\n\t.byte 3 ; c]",
        "Bad: 3+0 [Bad:\n\t.byte 256] Value 4 (256)"}},
      {"a list", " 0x1, 0x2 ", {": 0+2 [0x1, 0x2]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> listed;
    // A ListedArray pairs an Array with the sentence of its fault, which is empty where it has
    // none.
    for (const conversions::ListedArray& l : conversions::ListArrays(c.text)) {
      const conversions::Array& a = l.array;
      // An array without a name gives an empty name span, so its line begins with ": ".
      std::string line = std::string(c.text.substr(a.name_begin, a.name_end - a.name_begin)) +
                         ": " + std::to_string(a.first) + "+" + std::to_string(a.count) + " [" +
                         std::string(c.text.substr(a.begin, a.end - a.begin)) + "]";
      // The fault's first words.
      if (!l.fault.empty()) line += " " + l.fault.substr(0, l.fault.find(' ', 8));
      listed.push_back(line);
    }
    EXPECT_EQ(listed, c.listed);
  }
}

// ArrayChoice::Only takes array numbers counted from 0 in text order; the values of arrays not
// chosen are not read.
TEST(FindValues, ReadsTheChosenArraysAlone) {
  const std::string_view text = "a[] = {1, 2};\nb[] = {W, 3};\nc[] = {0x4, 0x5};";
  const auto only = [text](std::vector<std::size_t> numbers) {
    const conversions::ValueIndex values =
        FindValues(text, conversions::Input::kText, conversions::ArrayChoice::Only(numbers));
    std::vector<std::string_view> found;
    for (const conversions::Value value : values) {
      found.push_back(text.substr(value.begin, value.end - value.begin));
    }
    // The reading lists only the chosen arrays.
    EXPECT_EQ(values.arrays().size(), numbers.size());
    return found;
  };
  EXPECT_EQ(only({0}), (std::vector<std::string_view>{"1", "2"}));
  EXPECT_EQ(only({0, 2}), (std::vector<std::string_view>{"1", "2", "0x4", "0x5"}));
  // Choosing none gives no values, without refusal.
  EXPECT_EQ(only({}), (std::vector<std::string_view>{}));
  // Array 1 holds the name "W", so choosing it, or reading the whole text, is refused.
  EXPECT_THROW(only({1}), conversions::ConversionError);
  EXPECT_THROW(FindValues(text), conversions::ConversionError);
  // What refuses the whole text refuses it whatever is chosen.
  EXPECT_THROW(FindValues("a[] = {1}; /* open", conversions::Input::kText,
                          conversions::ArrayChoice::Only({0})),
               conversions::ConversionError);
  // A comment left open refuses the whole text, unlike a fault inside a single array, so even the
  // listing throws.
  EXPECT_THROW(conversions::ListArrays("a[] = {1}; /* open"), conversions::ConversionError);
  // In assembler too.
  const std::string_view assembler = "A:\n\tdb $1G\nB:\n\tdb $2\n";
  // The "$1G" under A is refused only when A is read; B alone gives its one value.
  EXPECT_EQ(FindValues(assembler, conversions::Input::kText, conversions::ArrayChoice::Only({1}))
                .size(),
            1u);
  EXPECT_THROW(FindValues(assembler), conversions::ConversionError);
}

// An assembler text whose ";" comment holds a "/*" is read as assembler.
TEST(FindValues, AnOpenerInsideASemicolonComment) {
  EXPECT_EQ(FoundIn("; a /* b\n\t.byte 1\n"), (std::vector<Found>{{"1", 8, 8}}));
}

// WrittenOf gives the base and how many marker characters stand before and after the digits;
// NumberOf gives the value.
TEST(WrittenOf, MarkersAndBases) {
  struct Case {
    std::string_view value;
    int base;
    std::size_t prefix, suffix;
    std::uint64_t number;
  };
  // "0C3h" counts the leading 0 as a prefix and "h" as a suffix; in "%..#.#" a dot stands for 0
  // and "#" for 1, giving 000101 = 5; "074" is octal, 60.
  const Case cases[] = {
      {"0x3C", 16, 2, 0, 0x3C},  {"0X3c", 16, 2, 0, 0x3C},      {"$3C", 16, 1, 0, 0x3C},
      {"#3C", 16, 1, 0, 0x3C},   {"&3C", 16, 1, 0, 0x3C},       {"3Ch", 16, 0, 1, 0x3C},
      {"0C3h", 16, 1, 1, 0xC3},  {"03Ch", 16, 0, 1, 0x3C},      {"%0101", 2, 1, 0, 5},
      {"%..#.#", 2, 1, 0, 5},    {"0101b", 2, 0, 1, 5},         {"0b0101", 2, 2, 0, 5},
      {"B0101", 2, 1, 0, 5},     {"@0101", 2, 1, 0, 5},         {"074", 8, 1, 0, 60},
      {"60", 10, 0, 0, 60},      {"0", 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const conversions::Written written = conversions::WrittenOf(c.value);
    EXPECT_EQ(written.base, c.base);
    EXPECT_EQ(written.prefix, c.prefix);
    EXPECT_EQ(written.suffix, c.suffix);
    // Reset for each case, so a number left by an earlier case cannot hide one that is not
    // written.
    std::uint64_t number = 0;
    EXPECT_TRUE(conversions::NumberOf(c.value, number));
    EXPECT_EQ(number, c.number);
  }
  std::uint64_t number = 0;
  // NumberOf fails on digits outside the base, on a marker with no digits, and on
  // 0x10000000000000000, which is 2 to the 64th, one past the largest std::uint64_t.
  EXPECT_FALSE(conversions::NumberOf("0xefgh", number));
  EXPECT_FALSE(conversions::NumberOf("0x", number));
  EXPECT_FALSE(conversions::NumberOf("0x10000000000000000", number));
}

}  // namespace
