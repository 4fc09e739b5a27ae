#include "inputs.h"

#include <string_view>

namespace bench {
namespace {

// A head, then `count` values of `digits` hex digits, comma separated, closed
// by "};". Unless `one_line`, 16 values go to a line, each line opened by a
// comment that numbers it, "/* 0x0010 */", as tile exports write them.
std::string ArrayText(std::string_view head, std::size_t count, int digits,
                      unsigned seed, bool one_line) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(head);
  text.reserve(head.size() + count * (digits + 5) + 3);
  unsigned state = seed;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 16 == 0 && !one_line) {
      text += "/* 0x";
      for (int d = 3; d >= 0; --d) text += kHex[(i >> (4 * d)) & 15];
      text += " */ ";
    }
    state = state * 1103515245u + 12345u;
    text += "0x";
    for (int d = 0; d < digits; ++d) text += kHex[(state >> (4 * d + 8)) & 15];
    if (i + 1 < count) text += (i % 16 == 15 && !one_line) ? ",\n  " : ",";
  }
  text += one_line ? "};" : "};\n";
  return text;
}

// How many values of `digits` digits fill about `bytes` bytes of array text.
std::size_t ValuesFor(std::size_t bytes, int digits) {
  // "0x", digits, ",", and a line break and comment every 16 values
  const double per_value = 2 + digits + 1 + (3.0 + 13.0) / 16;
  return static_cast<std::size_t>(static_cast<double>(bytes) / per_value);
}

}  // namespace

Input JoinerInput(std::size_t bytes, bool one_line) {
  const std::size_t count = ValuesFor(bytes, 2) & ~std::size_t{1};  // even
  return {ArrayText("layer1[] = {", count, 2, 1, one_line), ""};
}

Input PlanesInput(std::size_t bytes, bool one_line) {
  const std::size_t count = ValuesFor(bytes / 2, 4);
  return {ArrayText("layer1[] = {", count, 4, 1, one_line) +
              ArrayText("layer2[] = {", count, 4, 2, one_line),
          ""};
}

Input MaskInput(std::size_t bytes, bool one_line) {
  const std::size_t count = ValuesFor(bytes / 3, 2);
  return {ArrayText("sprite1[] = {", count, 2, 1, one_line) +
              ArrayText("sprite2[] = {", count, 2, 2, one_line),
          ArrayText("mask[] = {", count, 2, 3, one_line)};
}

Input TilesInput(std::size_t bytes, bool one_line) {
  const std::size_t count = ValuesFor(bytes, 2) / 64 * 64;
  return {ArrayText("tiles[] = {", count, 2, 1, one_line), ""};
}

Input AssemblerTilesInput(std::size_t bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::size_t count = ValuesFor(bytes, 2) / 64 * 64;
  std::string text = "tiles:\n";
  text.reserve(count * 4 + count / 16 * 16 + 16);
  unsigned state = 1;  // as TilesInput's
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 16 == 0) text += "\t.byte ";
    state = state * 1103515245u + 12345u;
    text += '$';
    for (int d = 0; d < 2; ++d) text += kHex[(state >> (4 * d + 8)) & 15];
    if (i % 16 == 15 || i + 1 == count) {
      text += " ; ";
      for (int d = 3; d >= 0; --d) text += kHex[((i / 16 * 16) >> (4 * d)) & 15];
      text += '\n';
    } else {
      text += ',';
    }
  }
  return {text, ""};
}

Input WordsInput(std::size_t bytes, bool one_line) {
  return {ArrayText("sprite[] = {", ValuesFor(bytes, 4), 4, 1, one_line), ""};
}

}  // namespace bench
