// Conversions of sprite data written as C array text, such as
//
//   layer1[] = {0xab,0xcd,0x12,0x34};
//
// Every conversion is a pure text operation: the digits of a value are never
// read as numbers, so "0xefgh" is as good a value as "0xef01". A text is read
// as C source by the rules of "Finding values" below, which pick out its
// values, the "};" that closes each array, and its comments. Everything else
// (declaration heads, braces, separators) is copied, moved or cut by
// position, under the checks each conversion lists; a comment moves whole.
//
// Text is UTF-8. Lengths, halves and cuts count characters, never bytes, and
// no conversion cuts a multi-byte character in two. Input that is not valid
// UTF-8 is handled by one simple rule: a character starts at the first byte of
// the text and at every byte that is not a continuation byte (10xxxxxx), and
// runs up to the next such start. Invalid bytes therefore pass through
// unchanged, glued to the character in front of them.
//
// "White space" below is ASCII white space: space, tab, CR, LF, vertical tab
// and form feed. CR LF, CR and LF line ends are all white space, so a result
// keeps the lines of its input.
//
// Inputs may be of any size; every conversion takes time linear in its input
// and allocates little more than its result. The functions keep no state and
// may be called from any thread.
//
// Finding values
// --------------
// - C comments, "/* ... */" and "//" up to the end of its line, are skipped:
//   nothing inside a comment is a marker or a closer. A comment is copied or
//   moved as text, unchanged. A "/*" that is never closed is refused, since
//   whatever follows it would vanish into it. String and character literals
//   are not recognised: they are plain text.
// - A value character is an ASCII letter or digit, "_", or any byte of a
//   non-ASCII character.
// - "0x" is a marker only where the character in front of it is not a value
//   character: "i20x16a", "icon_10x10" and the second "0x" of "0xab0xcd"
//   are no markers.
// - A value is its marker and the run of value characters right after it,
//   its own characters: "ab" in "0xab, ", "efgh" in "0xefgh};", "é1" in
//   "0xé1,". A marker with no value character after it ("0x," or "0x" at
//   the end) is an empty value, which every conversion refuses.
// - "0X" (upper-case X) is no marker, but where it stands as a value would,
//   by the same rules, every conversion refuses the text: values are
//   written with a lower-case "0x". "0XE000" in "{0xC000,0XE000};" is
//   refused; "0X" in a comment, in "icon_0X10" or in "0x0X12" is text.
// - A "0x" or "0X" right after a non-ASCII character (a no-break space, a
//   byte-order mark, "é"), outside comments and not inside a value, can't be
//   told apart from part of a name: every conversion refuses the text,
//   naming the character, with a place that covers the "0x" and the value
//   characters after it, as a value's would. "0x22" in "0x11,\xc2\xa00x22" (a
//   no-break space in front) and "0x12" in "é0x12" are refused; "icon_10x10",
//   "0xé1", the second "0x" of "0xé0x12" and "é0x12" in a comment are not.
// - "};" outside a comment closes an array.

#ifndef SPRITECONV_CONVERSIONS_CONVERSIONS_H_
#define SPRITECONV_CONVERSIONS_CONVERSIONS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conversions {

// Which argument of a conversion a refusal is about.
enum class Input {
  kText,  // the text of JoinBytePairs, or the layers of InterleavePlanes
  kMask,  // the mask of InterleavePlanes
};

// Where a refused input is at fault: bytes [begin, end) of the argument as it
// was passed to the conversion (before any white space is set aside). It
// covers the value at fault with its "0x", or the "/*" of a comment that is
// never closed, or the text that stands where it must not (between two
// values that are not neighbours, behind a value of a result), or the "};"
// that is one too many. It lies within the argument and is never empty, but
// for one fault, a gap: where a mask has fewer values than layer 1, the
// place is the empty spot where the missing values would follow, right
// behind the mask's last value, or at the mask's end when it has none.
struct Place {
  Input input = Input::kText;
  std::size_t begin = 0;
  std::size_t end = 0;

  friend bool operator==(const Place&, const Place&) = default;
};

// Thrown for input that a conversion refuses. what() is one plain sentence
// for a person, naming a value by its number (counted from 1) and its text,
// as in "value 7 (0x3)", or the plane at fault, or an array by its number
// and the line it starts on. Input in a sentence is shown through Excerpt
// (below). place() says where the fault is. No partial result is ever
// returned.
class ConversionError : public std::runtime_error {
 public:
  ConversionError(const std::string& sentence, Place place)
      : std::runtime_error(sentence), place_(place) {}

  const Place& place() const noexcept { return place_; }

 private:
  Place place_;
};

// A value found in a text: bytes [begin, end), its marker at `begin` ("0x",
// "$", "%", ...; none for a decimal number) and its digits after it.
struct Value {
  std::size_t begin = 0;
  std::size_t end = 0;

  friend bool operator==(const Value&, const Value&) = default;
};

// Reading sprite data in any syntax
// ---------------------------------
// JoinBytePairs and InterleavePlanes read a text by the rules of "Finding
// values" above: values are "0x" and its own characters, wherever they
// stand. Every other reader of sprite data (the layouts, the preview, the
// way back from pictures) reads it with FindValues, which takes the data as
// C source or as assembler source:
//
// - C: a value is a number between the "{" and "}" of an initialiser,
//   nested braces and all, with the declaration in front of it naming the
//   array and its element type: "const unsigned char hero[] = {0x3C, 60};".
//   A number anywhere else (an array's size "[16]", "#define W 0x10",
//   "hero_len = 64;") is no value. An initialiser with designators
//   (".w = 16") describes a structure, not data: its numbers are no values
//   either, nor are those of one that holds no number at all ({NULL}).
// - Assembler: a value is an operand of a data directive. Bytes: .byte .byt
//   .db db defb .defb byte dc.b !byte !by !8 fcb .fcb; words (16 bits):
//   .word .dw dw defw dc.w !word .hword; longs (32 bits): dc.l .long .dword
//   !32; in any letter case. A label (a name in column 1, or any name ending
//   in ":") starts a new array. "org $8000", "ld a,#3C" and every other line
//   hold no values.
// - A list: a text with neither an initialiser nor a data directive, such as
//   "0xab,0xcd,0x12": its "0x", "0X", "0b" and "0B" values, wherever they
//   stand.
// A text with C initialisers and data directives both is refused.
//
// Comments: "/* ... */" and "//" in every syntax; in assembler also ";" up
// to the end of the line and a "*" in column 1. In C a line that starts with
// "#" is the preprocessor's: outside initialisers it holds no values, inside
// one it is refused, as which values the compiler keeps depends on it.
//
// Numbers, each kept as written:
//
//   hex      0x3C 0X3C (C, assembler, list); $3C 0C3h 3CH (assembler);
//            #3C &3C after db, defb, dw and defw (as Z80 assemblers read them)
//   binary   0b00111100 (C, assembler, list); B00111100 (Arduino's, in C);
//            %00111100 00111100b @00111100 (assembler), and %..####.. in which
//            "." is 0 and "#" is 1 (ACME)
//   octal    074 (C, which reads a leading zero as octal)
//   decimal  60 0
//
// A "0x" value follows the rules of "Finding values" in C and in a list: any
// value characters may follow the marker ("0xefgh" is found, and refused by
// whatever needs its number), and an empty one ("0x") or one glued to a
// non-ASCII character is refused. In assembler, and for every other form, a
// value must be a number of its form.
//
// A value's width: the bits its directive or its array's element type holds
// (char, uint8_t, u8, BYTE: 8; short, uint16_t, u16, WORD: 16; long,
// uint32_t: 32; long long, uint64_t: 64). Without either, a hex value has 4
// bits a digit, as before, and any other number the fewest of 8, 16 and 32
// bits that hold the largest number of its array (64 beyond).
//
// Refused, each at its place:
//   - a number too large for its width: "256" in ".byte", "0x1ff" in an
//     "unsigned char" array ("0x0ff" fits);
//   - a value that is no number of its form: "$3G", "%0121", "0b12", "089";
//   - forms that assemblers read differently: "#3C" and "&3C" after other
//     directives than the Z80's (dasm and sdas ignore "#", xa reads "&" as
//     octal), "074" in assembler (octal to dasm, z80asm and gas, decimal to
//     the rest), "@" followed by other digits than 0 and 1;
//   - in assembler, an operand that is no number ("<label", "'A'"), an empty
//     one ("$01,,$02", "$01,"), and two operands without a comma between
//     ("$07 $80");
//   - in C, an initialiser that holds numbers and something else ("{W, H,
//     0x3C}", "{-1}"), and a preprocessor line inside an initialiser;
//   - a text with C initialisers and data directives both.

// The syntax a text's values were read in.
enum class Syntax : std::uint8_t {
  kList,
  kC,
  kAssembler,
};

// How a value's number is written: its base, and how many bytes of its text
// stand in front of its digits and behind them.
//
//   "0x3C": 16, 2, 0    "$3C": 16, 1, 0    "3Ch": 16, 0, 1    "0C3h": 16, 1, 1
//   "%0101": 2, 1, 0    "0101b": 2, 0, 1   "B0101": 2, 1, 0   "%..##": 2, 1, 0
//   "074": 8, 1, 0      "60": 10, 0, 0     "0": 10, 0, 0
//
// The leading zero of an "h" value whose next digit is a letter belongs to
// the marker, which the syntax needs: its digits are "C3" in "0C3h".
struct Written {
  int base = 16;
  std::size_t prefix = 0;
  std::size_t suffix = 0;
  bool dots = false;  // binary written with "." for 0 and "#" for 1
};

// How `value`, the text of a value that FindValues found, is written.
Written WrittenOf(std::string_view value);

// The number `value` (the text of a value that FindValues found) stands for,
// where its digits are digits of its base and the number has at most 64
// bits: "0x3C" 60, "%..##" 3, "0C3h" 195; "0xefgh" and "0x" give none.
bool NumberOf(std::string_view value, std::uint64_t& number);

// An array of a text, as FindValues reads it: a C initialiser, with the
// declaration in front of it; in assembler the data that follows a label (or
// stands before the first label); in a list, all of its values. Offsets are
// bytes of the text.
struct Array {
  std::size_t begin = 0;  // its declaration's or label's first byte; where it
                          // has neither, that of its "{" or first value
  std::size_t end = 0;    // the byte after its "}", after the last of its
                          // lines of data, or after a list's last value
  std::size_t name_begin = 0;  // its name: "hero", "Tiles"; empty where it
  std::size_t name_end = 0;    // has none
  std::size_t type_begin = 0;  // its element type as written
  std::size_t type_end = 0;    // ("unsigned char"), or its first directive
  int bits = 0;                // the width its type or directive gives; 0: none
  std::size_t first = 0;       // its values: [first, first + count) of the
  std::size_t count = 0;       // index

  friend bool operator==(const Array&, const Array&) = default;
};

// The values that FindValues finds, in order, read as a sequence of Value:
// size(), empty(), operator[], front(), back() and iteration each give a
// Value (by value, not by reference). It holds 6 bytes a value (the low 32
// bits of its start, and its length), so that the index of a text of
// "0xab," values takes little more room than the text; a value of 65,535
// bytes or more, and each 4 GiB of text, take a few bytes more apart, and
// so do widths that change from value to value.
//
//   const ValueIndex values = FindValues("{0xab,0xcd}");
//   values.size() == 2, values[1] == Value{6, 10}, values.back() == values[1]
//   for (const Value value : values) { ... }
class ValueIndex {
 public:
  class Iterator;

  ValueIndex() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Value operator[](std::size_t i) const;
  Value front() const { return (*this)[0]; }
  Value back() const { return (*this)[size_ - 1]; }
  Iterator begin() const;
  Iterator end() const;

  Syntax syntax() const { return syntax_; }
  // The arrays, in the order of the text; every value is in exactly one.
  const std::vector<Array>& arrays() const { return arrays_; }
  // The width of value i in bits: its directive's or type's, or where it has
  // neither, 4 a digit for a hex value and the width its array's largest
  // number needs for any other.
  int bits(std::size_t i) const;
  // The width its directive or type gives; 0 where it has neither.
  int declared_bits(std::size_t i) const;
  // The data directive of value i in a text read as assembler: bytes
  // [begin, end) of the text where the first line of the run of lines of
  // that directive which holds the value writes it (".byte", "DB"); {0, 0}
  // in C and in a list.
  //
  //   FindValues("A:\n db 1\n DB 2\nB:\n .word 3").directive(1) == {4, 6}
  //   ... .directive(2) == {19, 24}
  Value directive(std::size_t i) const;
  // Whether values i and j are declared alike: of the same declared_bits
  // and, in assembler, after the same data directive in any letter case
  // ("db" and "DB"; not "db" and ".byte", which read "#3C" otherwise). In C,
  // element types of one width ("unsigned char", "uint8_t") are alike.
  bool declared_alike(std::size_t i, std::size_t j) const;
  // Whether every two values are declared alike, found from the runs of
  // widths and directives without a look at each value. Where widths change
  // every few values it may say false of values that are alike: ask
  // declared_alike then.
  bool one_declaration() const;

  friend bool operator==(const ValueIndex& index, const std::vector<Value>& values);

 private:
  friend class Reader;

  struct Entry {
    std::uint16_t begin_low;   // bits 0 to 15 of the start
    std::uint16_t begin_high;  // bits 16 to 31
    std::uint16_t length;      // kLong: in long_lengths_
  };
  static constexpr std::uint16_t kLong = 0xFFFF;

  class Writer;  // fills an index as FindValues finds values

  // An index for a text of `text_size` bytes: entries go in chunks of a size
  // that grows with the text, so that none is ever moved and little room is
  // left over.
  explicit ValueIndex(std::size_t text_size);
  std::size_t HighBits(std::size_t i) const;    // of the start, from bit 32 on
  std::size_t LongLength(std::size_t i) const;  // of a value of kLong bytes or more
  // A value's width as kept: its bits (0: 4 a digit), and kDeclared where
  // its directive or type gives them.
  static constexpr std::uint8_t kDeclared = 0x80;
  std::uint8_t WidthCode(std::size_t i) const;

  std::vector<std::unique_ptr<Entry[]>> chunks_;
  unsigned shift_ = 0;  // a chunk holds 2^shift_ entries
  std::size_t size_ = 0;
  std::vector<std::size_t> high_starts_;  // the first value at or after each further 4 GiB
  std::vector<std::pair<std::size_t, std::size_t>> long_lengths_;  // index and length
  Syntax syntax_ = Syntax::kList;
  std::vector<Array> arrays_;
  // Widths by runs: from each run's first value on, until the next run's.
  // Where runs are many, one code for each value instead.
  std::vector<std::pair<std::size_t, std::uint8_t>> width_runs_;
  std::vector<std::uint8_t> widths_;
  // Directives by runs, as widths: from each run's first value on, the
  // directive `kind` (1 and up; 0: none), first written at [begin, end).
  struct DirectiveRun {
    std::size_t first;
    std::size_t begin;
    std::size_t end;
    std::uint8_t kind;
  };
  std::vector<DirectiveRun> directive_runs_;
  const DirectiveRun* DirectiveRunOf(std::size_t i) const;
};

class ValueIndex::Iterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Value;

  Iterator() = default;
  Iterator(const ValueIndex* index, std::size_t i) : index_(index), i_(i) {}
  Value operator*() const { return (*index_)[i_]; }
  Iterator& operator++() {
    ++i_;
    return *this;
  }
  Iterator operator++(int) {
    Iterator before = *this;
    ++i_;
    return before;
  }
  friend bool operator==(const Iterator& a, const Iterator& b) { return a.i_ == b.i_; }

 private:
  const ValueIndex* index_ = nullptr;
  std::size_t i_ = 0;
};

inline Value ValueIndex::operator[](std::size_t i) const {
  const Entry& entry = chunks_[i >> shift_][i & ((std::size_t{1} << shift_) - 1)];
  std::size_t begin = entry.begin_low | static_cast<std::size_t>(entry.begin_high) << 16;
  if (!high_starts_.empty()) begin |= HighBits(i);
  const std::size_t length = entry.length == kLong ? LongLength(i) : entry.length;
  return {begin, begin + length};
}

inline ValueIndex::Iterator ValueIndex::begin() const { return {this, 0}; }
inline ValueIndex::Iterator ValueIndex::end() const { return {this, size_}; }

// The arrays a reading takes: every one where `all`, or those whose numbers
// `numbers` holds (from 0, in the order of the text, as ListArrays numbers
// them).
struct ArrayChoice {
  bool all = true;
  std::vector<std::size_t> numbers;

  static ArrayChoice Only(std::vector<std::size_t> numbers) { return {false, std::move(numbers)}; }
  bool Takes(std::size_t number) const;
};

// The values of `text`, in order, read by the rules of "Reading sprite data
// in any syntax" above, for callers that read values one by one. `input` is
// what a refusal names; `arrays` the arrays whose values are read (a fault
// in any other is no fault: only the arrays chosen are read as data).
//
//   FindValues("a[] = {0xab, /* 0x00 */ 0xcd};") == {{7, 11}, {24, 28}}
//   FindValues("icon_10x10[16] = {0x07, 7};")   == {{18, 22}, {24, 25}}
//   FindValues("\t.byte $3C,%0101 ; 0x00")      == {{7, 10}, {11, 16}}
//   FindValues("0xab,0xcd")                     == {{0, 4}, {5, 9}}
//   FindValues("no values")                     == {}
//
// Throws ConversionError for what the rules above refuse, and as the
// conversions do, for a "/*" that is never closed, an empty "0x" value and
// a "0x" glued to a non-ASCII character: "0x12 /* open", "0xab,0x,0xcd".
// Of several faults, the first in the text is named.
ValueIndex FindValues(std::string_view text, Input input = Input::kText,
                      const ArrayChoice& arrays = {});

// An array as ListArrays gives it: where it stands and how many values it
// holds (`first` counts the values of every array in front of it), and the
// sentence and place of the first fault FindValues would refuse it for, or
// an empty sentence.
struct ListedArray {
  Array array;
  std::string fault;
  Place fault_place;
};

// Every array of `text`, numbered from 0 in the order of the text, those
// FindValues would refuse among them, so that a person can choose some. An
// initialiser with designators or without numbers is no array, and an
// assembler label without data stands for none.
//
//   ListArrays("a[] = {1,2};\nb[] = {W,3};") -> a (2 values), b (1 value,
//       the fault "\"W\" stands among the numbers of array \"b\" ...")
//
// Throws ConversionError for what refuses the whole text, as FindValues
// does: a comment never closed, C arrays and assembler data both, a fault
// outside any array.
std::vector<ListedArray> ListArrays(std::string_view text, Input input = Input::kText);

// Joins each pair of neighbouring values into one, the first of the pair in
// front. Text in front of the first value is copied unchanged; the second
// value of each pair keeps whatever follows it up to the next value (its
// separator, a comment, or the closing "};" and anything after it). Between
// the first value of a pair and the second may stand only commas and white
// space, or exactly one other character; that text goes.
//
//   JoinBytePairs("0xab,0xcd")                         == "0xabcd"
//   JoinBytePairs("0xab,0xcd,0x12,0x34,")              == "0xabcd,0x1234,"
//   JoinBytePairs("layer1[] = {0xab,0xcd,0x12,0x34};") == "layer1[] = {0xabcd,0x1234};"
//   JoinBytePairs("0xAB,0xcd")                         == "0xABcd"
//   JoinBytePairs("0xab, 0xcd")                        == "0xabcd"
//   JoinBytePairs("{0xab,\r\n  0xcd}")                 == "{0xabcd}"
//   JoinBytePairs("0xab;0xcd")                         == "0xabcd"
//   JoinBytePairs("t_0X10[] = {0xab,0x0X}; // 0X12")   == "t_0X10[] = {0xab0X}; // 0X12"
//   JoinBytePairs("t[] = { /* Tile 0x00 */ 0x07,0x07 };")
//       == "t[] = { /* Tile 0x00 */ 0x0707 };"
//   JoinBytePairs("icon_10x10[] = {0x07,0x07};")       == "icon_10x10[] = {0x0707};"
//   JoinBytePairs("a[] = {0x1,0x2};b[] = {0x3,0x4};")  == "a[] = {0x12};b[] = {0x34};"
//   JoinBytePairs("")                                  == ""
//   JoinBytePairs("no values here")                    == "no values here"
//
// Throws ConversionError when
//   - the count of values is odd: "0xab,0xcd,0x12" (value 3 has no partner),
//     "0xab0xcd" (one value);
//   - in a text of several arrays (each up to its "};"), one array has an
//     odd count: "a[] = {0x1,0x2,0x3};b[] = {0x4,0x5,0x6};" (array 1, and
//     the line it starts on, are named);
//   - a value is empty: "0x,0xab", "0xab,0x";
//   - the two values of a pair are not neighbours: "0xab ;0xcd",
//     "0xab,/* c */0xcd";
//   - the two values of a pair differ in width: "0x3,0x12";
//   - a comment is never closed, or a value is written "0X":
//     "{0xC000,0xC000,0XE000,0XFFFF};".
std::string JoinBytePairs(std::string_view text);

// Interleaves two planes held in one text, the layers, and returns their
// values one from each plane in turn, as a bare list: each value followed by
// what follows it in its plane up to the next value, or up to the "};" that
// ends its array, which becomes ",". Text after a "};" (the head of the next
// array, a comment behind it) and text in front of each plane's first value
// (a declaration head) are never used. White space at the
// start and the end of `layers` is set aside first. Then
//   - where the layers hold exactly two "};", layer 1 is the text up to and
//     including the first, layer 2 the text after it up to and including the
//     second; text after the second is dropped;
//   - where they hold one "};" or none, layer 1 is the first half and layer 2
//     the second half, as SplitHalves cuts them.
//
//   InterleavePlanes("layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};")
//       == "0xabcd,0x1234,0xefgh,0x5678,"
//   InterleavePlanes("a[] = {0xab,0xcd};\nmask[] = {0x12,0x34};")
//       == "0xab,0x12,0xcd,0x34,"
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};xx")  == "0xab,0x12,0xcd,0x34,"
//   InterleavePlanes("{0xab,0xcd,0x12,0x34};")      == "0xab,0x12,0xcd,0x34,"
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};\r\n") == "0xab,0x12,0xcd,0x34,"
//   InterleavePlanes("")                             == ""
//   InterleavePlanes("no values")                    == ""
//
// The result is always a C list: between one value and the next, and after
// the last, stand only commas, white space and whole comments, and at least
// one comma outside the comments. Two commas stay two:
//
//   InterleavePlanes("{0xab,\n0xcd,\n};{0x12,0x34};") == "0xab,\n0x12,0xcd,\n,0x34,"
//
// Throws ConversionError when
//   - the layers hold three or more "};": "{0x1};{0x2};{0x3};";
//   - the text after the second "};" holds values;
//   - the middle of a text with fewer than two "};" falls inside a value, a
//     comment or the "};": "a[] = {0xab,0xcd,0x12,0x34};", "0xab};0xcd";
//   - layer 1 and layer 2 hold different numbers of values, layer 1 none
//     among them: "{};{0x12};";
//   - the result would drop values (planes that are bare lists without "};":
//     "0xabcd,0xefgh,0x1234,0x5678,") or would hold other text between its
//     values: "{0xab,0xcd}{0x12,0x34};", or would have no comma between two
//     of its values: "{0xcd ,0xab};" (the halves are "{0xcd " and "0xab};":
//     the comma in the middle belongs to neither), "{0xab 0xcd};{0x12 0x34};";
//   - a value is empty, a comment is never closed, or a value is written
//     "0X".
std::string InterleavePlanes(std::string_view layers);

// As above, with a third plane, the mask, taken whole from `mask` (it is not
// halved); the result holds triplets: layer 1, layer 2, mask. Layers without
// values give an empty result, whatever the mask.
//
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0,0x0f};")
//       == "0xab,0x12,0xf0,0xcd,0x34,0x0f,"
//   InterleavePlanes("0xab,0xcd,0x12,0x34,", "{0xf0,0x0f}; // mask")
//       == "0xab,0x12,0xf0,0xcd,0x34,0x0f,"
//   InterleavePlanes("", "{0xf0};") == ""
//
// Throws ConversionError as the two-plane form does, and also when layer 1
// has values and the mask has not exactly as many (an empty mask among them).
// A mask that is short of values is pointed at where they are missing, an
// empty place in the mask; one with values too many at its first spare value:
//
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0};")  // {kMask, 5, 5}
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "")         // {kMask, 0, 0}
std::string InterleavePlanes(std::string_view layers, std::string_view mask);

// The first and the second half of `text`, as views into it. With L the
// length in characters, each half is h characters long, h being L / 2
// rounded to the nearest whole number, ties to even. For an odd L = 2k + 1
// the halves do not meet: where k is even the middle character belongs to
// neither half, where k is odd it belongs to both.
//
//   SplitHalves("abcd")    == {"ab", "cd"}
//   SplitHalves("abcde")   == {"ab", "de"}    // k = 2: "c" is in neither
//   SplitHalves("abcdefg") == {"abcd", "defg"} // k = 3: "d" is in both
//   SplitHalves("éé日本")   == {"éé", "日本"}
//   SplitHalves("")        == {"", ""}
std::pair<std::string_view, std::string_view> SplitHalves(std::string_view text);

// Turns every "};" into "," and drops whatever follows the last "};".
// Closers inside comments are no closers.
//
//   RejoinAtClosers("0xab,0x12};0xcd,0x34};") == "0xab,0x12,0xcd,0x34,"
//   RejoinAtClosers("a};b};tail")              == "a,b,"
//   RejoinAtClosers("a}; /* }; */ b};")        == "a, /* }; */ b,"
//   RejoinAtClosers("no closer")               == ""
//   RejoinAtClosers("")                        == ""
//
// Throws ConversionError when the dropped text holds a value, which would
// otherwise vanish without a word ("0xab};0xcd"), when a comment is never
// closed ("/*"), or when a value is written "0X" ("0xab};0XCD};").
std::string RejoinAtClosers(std::string_view text);

// What a sentence shows of a stretch of input, such as a value or the text
// between two values: its first 24 characters, and "…" where more follow,
// with every character that could drive a terminal or break the sentence's
// line written as an escape, and the backslash doubled so that an escape
// can't be mistaken for input. Every sentence of the conversions and of the
// preview shows input through it, within quotes or parentheses.
//   - C0 controls and DEL: "\t", "\n", "\r", others as "\x1b", "\x7f";
//   - C1 controls (U+0080 to U+009F, which some terminals obey as ESC
//     sequences): "\u009b";
//   - a byte that is no part of a valid UTF-8 character: "\xff", so that
//     the sentence stays valid UTF-8 and no stray byte reaches a terminal.
// Characters are counted as shown: each valid UTF-8 character is one, and
// so is each byte shown as "\xHH". The cut never falls inside a character.
//
//   Excerpt("0xab")                        == "0xab"
//   Excerpt("0xab\x1b]0;x\x07;0xcd")        == "0xab\\x1b]0;x\\x07;0xcd"
//   Excerpt(";\r\n")                        == ";\\r\\n"
//   Excerpt("a\\b")                         == "a\\\\b"
//   Excerpt("\xC2\x9B" "0xé\xff")            == "\\u009b0xé\\xff"
//   Excerpt("0x123456789abcdef0123456")    == "0x123456789abcdef0123456"
//                                                 // 24 characters: whole
//   Excerpt("0x123456789abcdef01234567")   == "0x123456789abcdef0123456…"
//                                                 // 25: cut at 24
//   Excerpt("")                            == ""
std::string Excerpt(std::string_view input);

// `input` escaped as Excerpt escapes it, whole: for what a person named
// rather than pasted, such as a file's name in a message, which must not
// drive a terminal either.
//
//   Escaped("tiles\x1b[2J.h")   == "tiles\\x1b[2J.h"
//   Escaped(std::string(30, 'a')) == std::string(30, 'a')
std::string Escaped(std::string_view input);

// Where a byte of a text stands for a person and for a UTF-16 text field.
struct Position {
  std::size_t line = 1;    // from 1; LF, CR LF and a lone CR each end a line
  std::size_t column = 1;  // from 1, in characters (see Text is UTF-8 above)
  std::size_t utf16 = 0;   // UTF-16 code units in front of it

  friend bool operator==(const Position&, const Position&) = default;
};

// Where bytes [begin, end) of a text stand, widened to whole characters.
struct Location {
  Position begin;  // of the character that holds byte `begin`
  Position end;    // of the first character that starts at or after `end`

  friend bool operator==(const Location&, const Location&) = default;
};

// Locates bytes [begin, end) of `text`, such as a refusal's Place in the
// argument it names, by the conversions' character rule. Offsets beyond the
// text stand for its end; an `end` before `begin` for `begin`. A character
// whose first byte is 0xF0 or above (U+10000 and above in valid UTF-8) is
// two UTF-16 units, every other character one. Time is linear in `end`.
//
//   Locate("ab\ncd", 4, 5)   == {{2, 2, 4}, {2, 3, 5}}
//   Locate("a\r\nb\rc", 5, 5) == {{3, 1, 5}, {3, 1, 5}}   // CR LF is one break
//   Locate("é日x", 5, 6)     == {{1, 3, 2}, {1, 4, 3}}   // 2 + 3 bytes before
//   Locate("a😀b", 1, 2)     == {{1, 2, 1}, {1, 3, 3}}   // inside 😀: all of it
//   Locate("ab", 5, 9)       == {{1, 3, 2}, {1, 3, 2}}
Location Locate(std::string_view text, std::size_t begin, std::size_t end);

// Where bytes `offsets` of `text` stand, in ascending order, each widened
// to the character that holds it as Locate widens `begin`: Locate(text, o,
// o).begin for each offset o, in one pass over the text, so that the arrays
// of a long text are placed in time linear in it, however many they are.
//
//   Positions("ab\ncd", {0, 4})  == {{1, 1, 0}, {2, 2, 4}}
//   Positions("é\r\nx", {1, 4}) == {{1, 1, 0}, {2, 1, 3}}
std::vector<Position> Positions(std::string_view text, std::span<const std::size_t> offsets);

}  // namespace conversions

#endif  // SPRITECONV_CONVERSIONS_CONVERSIONS_H_
