// Fuzzes conversions::FindValues, the reader of sprite data in any syntax:
// the input as it comes, and C and assembler texts drawn from it whose
// values are known.
//
// - Nothing but ConversionError leaves it, with a sentence and a place
//   within the text.
// - Its reading by blocks, where it reads a text, is its reading by tokens.
// - Every text it reads keeps every byte that is not a value when its values
//   are moved to another layout and back.
// - A drawn text of numbers in every form, amid labels, comments, other
//   statements and declarations, reads as exactly its numbers, each with its
//   width.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "layouts/layouts.h"
#include "paths.h"

namespace {

using conversions::ValueIndex;

// What a reading shows: its values and widths, and its arrays.
std::string Shown(std::string_view text, const ValueIndex& values) {
  std::string shown(1, static_cast<char>('0' + static_cast<int>(values.syntax())));
  for (std::size_t i = 0; i < values.size(); ++i) {
    shown += ' ' + std::to_string(values[i].begin) + '-' + std::to_string(values[i].end) + ':' +
             std::to_string(values.bits(i)) + '/' + std::to_string(values.declared_bits(i));
  }
  for (const conversions::Array& array : values.arrays()) {
    shown += " [" + std::string(text.substr(array.name_begin, array.name_end - array.name_begin)) +
             ' ' + std::to_string(array.bits) + ' ' + std::to_string(array.first) + '+' +
             std::to_string(array.count) + ']';
  }
  return shown;
}

// The reading of `text`, or nothing where it is refused (its sentence and
// place checked).
std::optional<ValueIndex> Read(std::string_view text) {
  try {
    ValueIndex values = conversions::FindValues(text);
    for (const conversions::Value value : values) {
      fuzz::Check(value.begin < value.end && value.end <= text.size(),
                  "a value lies outside the text");
    }
    return values;
  } catch (const conversions::ConversionError& error) {
    fuzz::CheckSentence(error.what());
    fuzz::Check(error.place().begin <= error.place().end && error.place().end <= text.size(),
                "a refusal's place lies outside the text");
    return std::nullopt;
  } catch (const std::exception& error) {
    fuzz::Fail(std::string("an exception other than ConversionError: ") + error.what());
  }
}

void CheckWays(std::string_view text) {
  const std::optional<ValueIndex> fast =
      conversions::paths::FindValuesByBlocks(text, conversions::Input::kText);
  if (!fast) return;
  std::string slow;
  try {
    slow = Shown(text, conversions::paths::FindValuesByTokens(text, conversions::Input::kText));
  } catch (const conversions::ConversionError&) {
    fuzz::Fail("the reading by tokens refuses a text the reading by blocks reads");
  }
  fuzz::Check(Shown(text, *fast) == slow, "the two readings differ");
}

// Values moved to another layout and back: the text comes back, and every
// byte between the values stays where it was. A value moved to a slot of
// another width, or after another directive (the Z80's "#3C" onto a line of
// ".byte"), may not fit it or be read otherwise: such a move is refused, at
// the first value that would move so.
void CheckMoves(std::string_view text, const ValueIndex& values) {
  if (values.size() < 2 || values.size() % 2 != 0) return;
  // From planar2 to interleaved2, slot i gets value i / 2 of plane i % 2.
  const std::size_t half = values.size() / 2;
  std::optional<std::size_t> otherwise;
  for (std::size_t i = 0; i < values.size() && !otherwise; ++i) {
    const std::size_t from = i % 2 == 0 ? i / 2 : half + i / 2;
    if (!fuzz::DeclaredAlike(text, values, from, i)) otherwise = from;
  }
  std::string moved;
  try {
    moved = layouts::Convert(text, layouts::Parse("planar2"), layouts::Parse("interleaved2"));
    fuzz::Check(!otherwise, "a value moved into the place of a value declared otherwise");
  } catch (const layouts::DeclarationError& error) {
    fuzz::Check(otherwise && error.place().begin == values[*otherwise].begin,
                std::string("refused as a move into a place declared otherwise: ") + error.what());
    return;
  } catch (const std::exception& error) {
    fuzz::Fail(std::string("a text that was read was not moved: ") + error.what());
  }
  const std::optional<ValueIndex> again = Read(moved);
  fuzz::Check(again.has_value() && again->size() == values.size(),
              "the moved values read otherwise: \"" + conversions::Escaped(text) + "\" became \"" +
                  conversions::Escaped(moved) + "\"");
  std::size_t gap = 0;
  std::size_t moved_gap = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    fuzz::Check(moved.substr(moved_gap, (*again)[i].begin - moved_gap) ==
                    text.substr(gap, values[i].begin - gap),
                "a byte between values changed");
    gap = values[i].end;
    moved_gap = (*again)[i].end;
  }
  fuzz::Check(moved.substr(moved_gap) == text.substr(gap), "the text after the values changed");
  const std::string back =
      layouts::Convert(moved, layouts::Parse("interleaved2"), layouts::Parse("planar2"));
  fuzz::Check(back == text, "moving there and back did not give the text");
}

// A number that fits `bits`, drawn in a form of assembler or of C.
std::string Number(FuzzedDataProvider& data, bool assembler, bool z80, int bits) {
  const std::uint64_t limit = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  const std::uint64_t number = data.ConsumeIntegralInRange<std::uint64_t>(0, limit);
  const int digits16 = (bits + 3) / 4;
  char hex[24];
  std::snprintf(hex, sizeof hex, data.ConsumeBool() ? "%0*llX" : "%0*llx",
                data.ConsumeIntegralInRange(1, digits16),
                static_cast<unsigned long long>(number));
  std::string binary;
  for (int b = std::max(1, static_cast<int>(std::bit_width(number))) - 1; b >= 0; --b) {
    binary += ((number >> b) & 1) != 0 ? '1' : '0';
  }
  const std::string decimal = std::to_string(number);
  const int form = data.ConsumeIntegralInRange(0, assembler ? 9 : 4);
  switch (form) {
    case 0: return std::string("0x") + hex;
    case 1: return decimal;
    case 2: return "0b" + binary;
    case 3: return assembler ? "%" + binary : (binary.size() <= 8 ? "B" + binary : decimal);
    case 4: {
      if (assembler) return "$" + std::string(hex);
      char octal[32];
      std::snprintf(octal, sizeof octal, "0%llo", static_cast<unsigned long long>(number));
      return octal;
    }
    case 5: return (hex[0] > '9' ? "0" : "") + std::string(hex) + "h";
    case 6: return binary + "b";
    case 7: return z80 ? "#" + std::string(hex) : "@" + binary;
    case 8: {
      std::string dots = "%";
      for (const char c : binary) dots += c == '1' ? '#' : '.';
      return dots;
    }
    default: return std::string("0X") + hex;
  }
}

// Assembler of `lines` lines of data and others; `expected` gets the
// numbers' texts and widths, `directives` their directives as written.
std::string DrawAssembler(FuzzedDataProvider& data, std::vector<std::pair<std::string, int>>& expected,
                          std::vector<std::string_view>& directives) {
  struct Directive {
    std::string_view name;
    int bits;
    bool z80;
  };
  static constexpr Directive kDirectives[] = {
      {".byte", 8, false}, {"db", 8, true},    {"DEFB", 8, true},  {"dc.b", 8, false},
      {"!byte", 8, false}, {".DB", 8, false},  {"BYTE", 8, false}, {".word", 16, false},
      {"dw", 16, true},    {"DC.W", 16, false}, {"dc.l", 32, false}, {".dword", 32, false}};
  static constexpr std::string_view kOthers[] = {
      "\torg $8000", "\tld a,#3C", "\t.segment \"CHARS\"", "W = 16", "\tALIGN $100",
      "; a comment 0x12, $34", "* stars", "/* 0x12 */", "\tPUBLIC _x", ""};
  static constexpr std::string_view kLineEnds[] = {"\n", "\r\n", "\n", " ; row\n", "\t// 0x1\n"};
  std::string text;
  const int lines = data.ConsumeIntegralInRange(0, 12);
  for (int line = 0; line < lines; ++line) {
    if (data.ConsumeIntegralInRange(0, 3) == 0) {
      text += fuzz::Pick(data, kOthers);
    } else {
      if (data.ConsumeIntegralInRange(0, 3) == 0) {
        text += data.ConsumeBool() ? "Label" + std::to_string(line) + ":" : "L" + std::to_string(line);
      }
      const Directive& directive = kDirectives[data.ConsumeIntegralInRange<std::size_t>(
          0, std::size(kDirectives) - 1)];
      text += data.ConsumeBool() ? "\t" : " ";
      text += directive.name;
      text += data.ConsumeBool() ? " " : "\t";
      const int count = data.ConsumeIntegralInRange(1, 6);
      for (int i = 0; i < count; ++i) {
        if (i > 0) text += data.ConsumeBool() ? "," : ", ";
        const std::string number = Number(data, true, directive.z80, directive.bits);
        expected.emplace_back(number, directive.bits);
        directives.emplace_back(directive.name);
        text += number;
      }
    }
    text += fuzz::Pick(data, kLineEnds);
  }
  return text;
}

// C of a few arrays of numbers amid declarations that hold numbers too.
std::string DrawC(FuzzedDataProvider& data, std::vector<std::pair<std::string, int>>& expected) {
  struct Type {
    std::string_view name;
    int bits;
  };
  static constexpr Type kTypes[] = {{"const unsigned char", 8}, {"static const uint8_t", 8},
                                    {"PROGMEM const byte", 8},  {"const unsigned short", 16},
                                    {"const uint32_t", 32},     {"unsigned long", 32}};
  static constexpr std::string_view kOthers[] = {
      "#define W 0x10\n", "#include <stdint.h>\n", "// 0x00 = off\n", "/* Tile 0x00 */\n",
      "unsigned int hero_len = 64;\n", "const img_t d = { .w = 16, .data = 0 };\n",
      "enum { A = 0x10, B };\n", ""};
  std::string text;
  const int arrays = data.ConsumeIntegralInRange(0, 3);
  for (int a = 0; a < arrays; ++a) {
    text += fuzz::Pick(data, kOthers);
    const Type& type = kTypes[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kTypes) - 1)];
    text += std::string(type.name) + " icon_" + std::to_string(a) + "x10[" +
            (data.ConsumeBool() ? "" : "16") + "] = {";
    const int count = data.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += data.ConsumeBool() ? "," : ",\r\n  ";
      if (data.ConsumeIntegralInRange(0, 7) == 0) text += "/* 0x1 */ ";
      const std::string number = Number(data, false, false, type.bits);
      expected.emplace_back(number, type.bits);
      text += number;
    }
    text += data.ConsumeBool() ? "};\n" : ",\n};\r\n";
  }
  return text;
}

void CheckDrawn(FuzzedDataProvider& data) {
  std::vector<std::pair<std::string, int>> expected;
  const bool assembler = data.ConsumeBool();
  std::vector<std::string_view> directives;  // none in C
  const std::string text =
      assembler ? DrawAssembler(data, expected, directives) : DrawC(data, expected);
  directives.resize(expected.size());
  // Without a data line, assembler is no assembler: its ";" is no comment.
  if (assembler && expected.empty()) return;
  const std::optional<ValueIndex> values = Read(text);
  fuzz::Check(values.has_value(), "a drawn text was refused");
  fuzz::Check(values->size() == expected.size(), "a drawn text read as other values");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const conversions::Value value = (*values)[i];
    fuzz::Check(text.substr(value.begin, value.end - value.begin) == expected[i].first,
                "a value read as other text");
    fuzz::Check(values->declared_bits(i) == expected[i].second, "a value read at another width");
    // The directive is written where the run of lines of its kind starts:
    // the same word in any letter case.
    const conversions::Value directive = values->directive(i);
    const std::string_view written = std::string_view(text).substr(directive.begin, directive.end - directive.begin);
    const auto folded = [](std::string_view word) {
      std::string lower(word);
      for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      return lower;
    };
    fuzz::Check(folded(written) == folded(directives[i]), "a value read after another directive");
    std::uint64_t number = 0;
    fuzz::Check(conversions::NumberOf(expected[i].first, number), "a drawn number read as none");
  }
  CheckWays(text);
  CheckMoves(text, *values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  CheckWays(input);
  if (const std::optional<ValueIndex> values = Read(input)) CheckMoves(input, *values);
  FuzzedDataProvider data(bytes, size);
  CheckDrawn(data);
  return 0;
}
