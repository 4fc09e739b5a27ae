// Conversions of sprite data written as C array text, such as
//
//   layer1[] = {0xab,0xcd,0x12,0x34};
//
// Every conversion is a pure text operation: a value is the marker "0x"
// (lower-case x; "0X" is no marker) and whatever follows it up to the next
// marker. The digits are never read as numbers, so "0xefgh" is as good a
// value as "0xef01". The only other text that is recognised is the array
// closer "};". Everything else (declaration heads, braces, separators) is
// moved or cut by position alone.
//
// Text is UTF-8. Lengths, halves and cuts count characters, never bytes, and
// no conversion cuts a multi-byte character in two. Input that is not valid
// UTF-8 is handled by one simple rule: a character starts at the first byte of
// the text and at every byte that is not a continuation byte (10xxxxxx), and
// runs up to the next such start. Invalid bytes therefore pass through
// unchanged, glued to the character in front of them.
//
// "White space" below is ASCII white space: space, tab, CR, LF, vertical tab
// and form feed.
//
// Inputs may be of any size; every conversion takes time linear in its input.
// The functions keep no state and may be called from any thread.

#ifndef SPRITECONV_CONVERSIONS_CONVERSIONS_H_
#define SPRITECONV_CONVERSIONS_CONVERSIONS_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace conversions {

// Thrown for input that a conversion refuses. what() is one plain sentence
// for a person, naming the value (counted from 1) or the plane at fault.
// No partial result is ever returned.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Joins each pair of neighbouring values into one, the first of the pair in
// front. Text in front of the first value is copied unchanged; the second
// value of each pair keeps whatever follows it up to the next value (its
// separator, or the closing "};" and anything after it). The first value of
// each pair loses its separator: the run of commas and white space at its
// end or, where it ends in neither, its last character.
//
//   JoinBytePairs("0xab,0xcd")                         == "0xabcd"
//   JoinBytePairs("0xab,0xcd,0x12,0x34,")              == "0xabcd,0x1234,"
//   JoinBytePairs("layer1[] = {0xab,0xcd,0x12,0x34};") == "layer1[] = {0xabcd,0x1234};"
//   JoinBytePairs("0xAB,0xcd")                         == "0xABcd"
//   JoinBytePairs("0xab, 0xcd")                        == "0xabcd"
//   JoinBytePairs("{0xab,\n  0xcd}")                   == "{0xabcd}"
//   JoinBytePairs("0xab;0xcd")                         == "0xabcd"
//   JoinBytePairs("0xab,0xcd,0X12")                    == "0xabcd,0X12"
//   JoinBytePairs("")                                  == ""
//   JoinBytePairs("no values here")                    == "no values here"
//
// Throws ConversionError when
//   - the count of values is odd: "0xab,0xcd,0x12" (value 3 has no partner);
//   - a value is empty or holds nothing but commas and white space:
//     "0x0xab", "0x,0xab", "0xab,0xcd,0x", "0xab,0x", "0xab,0x, 0xcd,0xef";
//   - a first value would be left empty by the loss of its last character:
//     "0xa0xcd".
std::string JoinBytePairs(std::string_view text);

// Interleaves two planes held in one text: layer 1 in its first half and
// layer 2 in its second half, halved by SplitHalves after white space at the
// start and the end of `layers` is set aside. Takes one value from each plane
// in turn and returns them as a bare list, each value followed by a comma.
// Text in front of each plane's first value (a declaration head) is never
// used.
//
//   InterleavePlanes("layer1[] = {0xabcd,0xefgh};layer2[] = {0x1234,0x5678};")
//       == "0xabcd,0x1234,0xefgh,0x5678,"
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};\r\n") == "0xab,0x12,0xcd,0x34,"
//   InterleavePlanes("")                              == ""
//   InterleavePlanes("no values")                     == ""
//
// The halves are cut by position, so the text around the two arrays must be
// balanced; text behind the second array shifts both halves:
//
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};xx") == "0xab,0x12,0xcd,{0x34,"
//
// Throws ConversionError when layer 1 has values and layer 2 has not exactly
// as many, or when RejoinAtClosers would drop values (planes that are bare
// lists without "};": "0xabcd,0xefgh,0x1234,0x5678,").
std::string InterleavePlanes(std::string_view layers);

// As above, with a third plane, the mask, taken whole from `mask` (it is not
// halved); the result holds triplets: layer 1, layer 2, mask.
//
//   InterleavePlanes("{0xab,0xcd};{0x12,0x34};", "{0xf0,0x0f};")
//       == "0xab,0x12,0xf0,0xcd,0x34,0x0f,"
//   InterleavePlanes("0xab,0xcd,0x12,0x34,", "{0xf0,0x0f};")
//       == "0xab,0x12,0xf0,0xcd,0x34,0x0f,"
//   InterleavePlanes("", "{0xf0};") == ""
//
// Throws ConversionError as the two-plane form does, and also when layer 1
// has values and the mask has not exactly as many (an empty mask among them).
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
//
//   RejoinAtClosers("0xab,0x12};0xcd,0x34};") == "0xab,0x12,0xcd,0x34,"
//   RejoinAtClosers("a};b};tail")              == "a,b,"
//   RejoinAtClosers("no closer")               == ""
//   RejoinAtClosers("")                        == ""
//
// Throws ConversionError when the dropped text holds a value ("0x"), which
// would otherwise vanish without a word: "0xab};0xcd".
std::string RejoinAtClosers(std::string_view text);

}  // namespace conversions

#endif  // SPRITECONV_CONVERSIONS_CONVERSIONS_H_
