/*
 * Writes the sentences that refusals carry, and shows pieces of input inside them so that every
 * byte reads plainly. Utf8Length decides which bytes form valid characters. Shown builds on it: it
 * escapes control characters, backslashes and invalid bytes, and cuts after a count of characters;
 * Excerpt and Escaped are its two public forms. The sentence builders combine Name, NumberOf,
 * Quoted and Values into fixed wording, and Refuse throws a ConversionError that carries a
 * sentence and its place.
 */
#include "sentences.h"

#include <cstdio>

namespace conversions {
namespace {

// Excerpt cuts input after this many characters, and each escaped invalid byte counts as one. An
// input of exactly 24 characters shows whole, with no ellipsis, because the loop ends before the
// count is checked again.
constexpr std::size_t kMaxCharacters = 24;

// How many bytes of valid UTF-8 the character at `text[at]` takes, or 0 where
// the byte there starts none: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  // Reads bytes without bounds checks, so the caller must pass at < text.size(); the length check
  // below keeps the continuation bytes inside the text.
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char c = byte(at);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  // The allowed range of the second byte narrows for some lead bytes. After E0 it must be A0 or
  // more, which rejects overlong three-byte forms, and after ED at most 9F, which rejects
  // surrogates. After F0 it must be at least 90, which rejects overlong four-byte forms, and after
  // F4 at most 8F, so nothing passes U+10FFFF.
  unsigned char low = 0x80;  // bounds of the second byte
  unsigned char high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    // Continuation bytes 80 to BF, the overlong leads C0 and C1, and F5 and above start no
    // character.
    return 0;
  }
  // A sequence cut short by the end of the text is invalid: E2 82 as the last two bytes gives 0.
  if (text.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  // Bytes after the second only need the 10xxxxxx continuation pattern, since the second byte's
  // bounds already ruled out the overlong and out-of-range forms.
  for (std::size_t i = 2; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// `code` written by `format`, such as "\\x%02x" for "\\x1b".
std::string Escape(const char* format, unsigned code) {
  // Twelve bytes hold every escape written here. snprintf truncates rather than overruns if a
  // format ever yields more.
  char escape[12];
  std::snprintf(escape, sizeof escape, format, code);
  return escape;
}

// `input` as Excerpt shows it, cut after `most` characters.
std::string Shown(std::string_view input, std::size_t most) {
  std::string shown;
  std::size_t characters = 0;
  // `characters` counts shown characters, not bytes. It rises once per pass, whether that pass
  // consumed one escaped byte or a whole multi-byte character.
  for (std::size_t at = 0; at < input.size(); ++characters) {
    // The ellipsis appears only when input remains after `most` characters; Escaped passes npos,
    // which the count never reaches.
    if (characters == most) {
      shown += "…";
      break;
    }
    const auto c = static_cast<unsigned char>(input[at]);
    const std::size_t length = Utf8Length(input, at);
    // A byte that starts no valid character is shown alone as \xNN, and the walk resumes at the
    // very next byte. So C3 followed by 41 shows as "\xc3A".
    if (length == 0) {
      shown += Escape("\\x%02x", c);
      ++at;
      continue;
    }
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      shown += Escape("\\x%02x", c);
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c == 0xC2 && static_cast<unsigned char>(input[at + 1]) < 0xA0) {
      shown += Escape("\\u%04x", static_cast<unsigned char>(input[at + 1]));
    } else {
      // Everything else is copied as its bytes: printable ASCII and valid non-ASCII characters,
      // including the no-break space C2 A0.
      shown.append(input.substr(at, length));
    }
    at += length;
  }
  return shown;
}

}  // namespace

// Cut after kMaxCharacters characters, for quoting input inside a sentence.
std::string Excerpt(std::string_view input) { return Shown(input, kMaxCharacters); }

// Escaped as Excerpt escapes, but never cut.
std::string Escaped(std::string_view input) { return Shown(input, std::string_view::npos); }

namespace sentences {
namespace {

// `text` as a sentence quotes it.
std::string Quoted(std::string_view text) { return '"' + Excerpt(text) + '"'; }

// "1 value", "3 values".
std::string Values(std::size_t count) {
  // Only a count of exactly 1 is singular: 0 gives "0 values".
  return std::to_string(count) + (count == 1 ? " value" : " values");
}

// "value 3 of layer 1 (0x12)".
std::string Name(const Named& value) {
  // The plane is left out when empty, which gives "value 3 (0x12)"; the value's text is cut by
  // Excerpt.
  std::string name = "value " + std::to_string(value.number);
  if (!value.plane.empty()) name.append(" of ").append(value.plane);
  return name + " (" + Excerpt(value.text) + ")";
}

// "Value 3 of layer 1": as Name, without the text.
std::string NumberOf(const Named& value) {
  std::string name = "Value " + std::to_string(value.number);
  if (!value.plane.empty()) name.append(" of ").append(value.plane);
  return name;
}

// Raises only an ASCII lower-case first letter, so a sentence that opens with Name's "value" gets
// "Value"; any other first byte stays as it is.
std::string Capitalized(std::string sentence) {
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') {
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  }
  return sentence;
}

// Starts with a comma because it is appended right after a value's name.
constexpr std::string_view kOnlySeparators =
    ", where only commas, white space and comments belong.";
constexpr std::string_view kSameCount =
    "; every plane needs the same number of values.";

// `what` is a name or phrase placed mid-sentence, so it is not capitalised.
std::string MiddleInside(const std::string& what) {
  return "The middle of the sprite text falls inside " + what +
         ", so it can't be cut into layer 1 and layer 2; end each layer with "
         "\"};\".";
}

std::string OddCount(std::string subject, std::size_t count, const Named& last,
                     std::string_view which) {
  return subject + " has an odd number of values (" + std::to_string(count) +
         "): " + Name(last) + ", " + std::string(which) + ", has no partner.";
}

}  // namespace

// Throws every time, as its [[noreturn]] declaration promises; callers' switch cases rely on this
// not to fall through.
void Refuse(const std::string& sentence, Place place) {
  throw ConversionError(sentence, place);
}

std::string UnclosedComment() {
  return "A \"/*\" comment is never closed, so the text after it would be lost.";
}

std::string EmptyValue(const Named& value) {
  return NumberOf(value) + " is empty: no digit follows its \"0x\".";
}

std::string UpperCaseValue(const Named& value) {
  return Capitalized(Name(value)) +
         " is written with \"0X\"; write it with a lower-case \"0x\".";
}

std::string GluedValue(const Named& value, std::string_view in_front) {
  std::string character = Quoted(in_front);
  // Named by its code point too: a no-break space or a byte-order mark shows
  // as nothing.
  if (const std::size_t length = Utf8Length(in_front, 0); length == in_front.size()) {
    // Holds the payload bits of the lead byte, by sequence length, and each continuation byte then
    // adds six bits. For a no-break space C2 A0: 0xC2 & 0x1F = 0x02, then (0x02 << 6) | (0xA0 &
    // 0x3F) = 0xA0, shown as "U+00A0".
    static constexpr unsigned kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    unsigned code = static_cast<unsigned char>(in_front[0]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
      code = (code << 6) | (static_cast<unsigned char>(in_front[i]) & 0x3F);
    }
    character += " (" + Escape("U+%04X", code) + ")";
  }
  return Capitalized(Name(value)) + " stands right after " + character +
         ", a character outside ASCII, so the value can't be told apart from "
         "part of a name; put a space or a comma in front of it, or delete that "
         "character.";
}

std::string LostValues(std::size_t lost, std::size_t closers) {
  // With no "};" at all, every value is lost, so the sentence says "all"; otherwise it speaks only
  // of those after the last one.
  if (closers == 0) {
    return "No \"};\" closes the values, so all " + Values(lost) +
           " would be lost; end each array with \"};\".";
  }
  return Values(lost) +
         " after the last \"};\" would be lost; end each array with \"};\".";
}

std::string NotNeighbours(const Named& first, const Named& second,
                          std::string_view between) {
  // The values are named by number and text only; their planes are not shown.
  return "Values " + std::to_string(first.number) + " (" + Excerpt(first.text) +
         ") and " + std::to_string(second.number) + " (" + Excerpt(second.text) +
         ") are not neighbours: " + Quoted(between) +
         " stands between them, where only commas and white space, or one "
         "other character, may.";
}

std::string WidthsDiffer(const Named& first, const Named& second) {
  return "Values " + std::to_string(first.number) + " (" + Excerpt(first.text) +
         ") and " + std::to_string(second.number) + " (" + Excerpt(second.text) +
         ") differ in width; write both with the same number of digits.";
}

std::string OddList(std::size_t count, const Named& last) {
  return OddCount("The list", count, last, "the last");
}

std::string OddArray(std::size_t array, std::size_t line, std::size_t count,
                     const Named& last) {
  return OddCount("Array " + std::to_string(array) + ", which starts on line " +
                      std::to_string(line) + ",",
                  count, last, "its last");
}

std::string MoreThanTwoArrays(std::size_t closers) {
  return "The sprite text holds more than two arrays (" +
         std::to_string(closers) +
         " \"};\"); it must hold layer 1 and layer 2 only.";
}

std::string ValuesAfterSecondArray(std::size_t lost) {
  return Values(lost) +
         " after the second array would be lost; the sprite text must hold "
         "layer 1 and layer 2 only.";
}

std::string MiddleInsideValue(const Named& value) { return MiddleInside(Name(value)); }
std::string MiddleInsideComment() { return MiddleInside("a comment"); }
std::string MiddleInsideCloser() { return MiddleInside("a \"};\""); }

std::string CountsDiffer(std::string_view plane, std::size_t count,
                         std::size_t layer1) {
  // With layer 1 empty, the sentence leads with layer 1 and `plane` stays lower-case mid-sentence.
  // Otherwise `plane` opens the sentence and is capitalised, so "the mask" becomes "The mask".
  if (layer1 == 0) {
    return "Layer 1 has no values, but " + std::string(plane) + " has " +
           Values(count) + std::string(kSameCount);
  }
  return Capitalized(std::string(plane)) + " has " + Values(count) +
         ", but layer 1 has " + Values(layer1) + std::string(kSameCount);
}

std::string StandsBehind(std::string_view stray, const Named& value) {
  return Quoted(stray) + " stands behind " + Name(value) +
         std::string(kOnlySeparators);
}

std::string HiddenByLineComment(const Named& value) {
  return "A \"//\" comment behind " + Name(value) +
         " would hide the value after it in the result.";
}

std::string NoCommaBehind(const Named& value) {
  return "No comma stands behind " + Name(value) +
         ", so it would run into the next value of the result; separate "
         "values with \",\".";
}

std::string NoCommaBeforeMiddle(const Named& value) {
  return "No comma stands behind " + Name(value) +
         " before the middle of the sprite text, where it is cut in half, so "
         "the value would run into the next one in the result; end each "
         "layer with \"};\".";
}

std::string NoNumberOfItsForm(const Named& value, std::string_view rule) {
  // A full stop is added after `rule`, so `rule` ends without one.
  return Capitalized(Name(value)) + " is no number: " + std::string(rule) + ".";
}

std::string NoNumber(const Named& value) {
  return Capitalized(Name(value)) +
         " is no number: values are read as written numbers, not names or "
         "expressions, which only the assembler can work out.";
}

std::string ReadDifferently(const Named& value, std::string_view why) {
  return Capitalized(Name(value)) + " is read differently by different assemblers: " +
         std::string(why) + ".";
}

std::string TooLarge(const Named& value, std::string_view holder, int bits) {
  // An empty `holder` gives the general limit on any value instead of naming a directive or type.
  if (holder.empty()) {
    return Capitalized(Name(value)) + " is too large: a value has at most " +
           std::to_string(bits) + " bits.";
  }
  return Capitalized(Name(value)) + " is too large for " + Quoted(holder) + ", which holds " +
         std::to_string(bits) + " bits.";
}

std::string EmptyOperand(std::string_view directive, const Named* before) {
  // A null `before` means the empty operand opens the list of values.
  const std::string where =
      before == nullptr ? "at the start of the values" : "after " + Name(*before);
  return "A " + Quoted(directive) + " line has an empty value " + where +
         ", which assemblers read differently (some add a 0, some refuse it); "
         "delete the extra comma.";
}

std::string NoCommaBetween(const Named& value, std::string_view next) {
  return Capitalized(Name(value)) + " and " + Quoted(next) +
         " after it have no comma between them, which some assemblers read as "
         "the end of the values; put a comma between them.";
}

std::string NumbersAmongOther(std::string_view stray, std::string_view array) {
  return Quoted(stray) + " stands among the numbers of " + std::string(array) +
         " and is no number: values are read as written numbers, not names or "
         "expressions, which only the compiler can work out.";
}

std::string PreprocessorAmongValues(std::string_view line, std::string_view array) {
  return "A preprocessor line, " + Quoted(line) + ", stands among the values of " +
         std::string(array) +
         ", so which values the compiler keeps can't be told; keep one version "
         "of the values.";
}

std::string MixedSyntax(std::size_t c_line, std::string_view directive,
                        std::size_t directive_line) {
  return "The text holds both a C array (on line " + std::to_string(c_line) +
         ") and assembler data (" + Quoted(directive) + " on line " +
         std::to_string(directive_line) + "); read each on its own.";
}

}  // namespace sentences
}  // namespace conversions
