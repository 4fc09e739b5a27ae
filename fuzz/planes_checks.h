// What the two interleaving fuzz targets share: the checks of the halving,
// the checks of any result (a clean list with every plane's values), and
// well-formed planes drawn from fuzz data.

#ifndef SPRITECONV_FUZZ_PLANES_CHECKS_H_
#define SPRITECONV_FUZZ_PLANES_CHECKS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_checks.h"

namespace fuzz {

// Characters by the conversions' rule: one starts at byte 0 and at every byte
// that is not a continuation byte.
inline std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    count += i == 0 || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  }
  return count;
}

inline std::string_view TrimSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const std::size_t begin = text.find_first_not_of(kSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) + 1 - begin);
}

// Checks the halves of the (trimmed) sprite text and returns layer 1: the
// halves are its start and its end, and each is half of it in characters
// (rounded as SplitHalves documents).
inline std::string_view CheckHalves(std::string_view layers) {
  const std::string_view text = TrimSpace(layers);
  const auto [layer1, layer2] = conversions::SplitHalves(text);
  const std::size_t length = Characters(text);
  const std::size_t k = length / 2;
  const std::size_t half = (length % 2 == 1 && k % 2 == 1) ? k + 1 : k;
  Check(layer1.data() == text.data() && Characters(layer1) == half,
        "layer 1 is not the first half of the text");
  Check(layer2.data() + layer2.size() == text.data() + text.size() &&
            Characters(layer2) == half,
        "layer 2 is not the second half of the text");
  return layer1;
}

// Checks that `result` is a C list and returns how many values it holds:
// it starts with a value and ends with a comma, and between one value and
// the next, and after the last, stand only commas, white space and whole
// comments, with at least one comma outside the comments.
inline std::size_t CheckCleanList(std::string_view result) {
  if (result.empty()) return 0;
  Check(result.starts_with("0x"), "the result does not start with a value");
  std::size_t values = 0;
  std::size_t last_comma = std::string_view::npos;  // outside comments
  bool comma_behind = false;  // since the last value
  std::size_t i = 0;
  while (i < result.size()) {
    const std::string_view rest = result.substr(i);
    if (IsCommaOrSpace(result[i])) {
      if (result[i] == ',') {
        last_comma = i;
        comma_behind = true;
      }
      ++i;
    } else if (rest.starts_with("/*")) {
      const std::size_t close = result.find("*/", i + 2);
      Check(close != std::string_view::npos,
            "the result holds a comment that is never closed");
      i = close + 2;
    } else if (rest.starts_with("//")) {
      i = LineCommentEnd(result, i);
    } else if (rest.starts_with("0x") && (i == 0 || !IsValueCharacter(result[i - 1]))) {
      std::size_t end = i + 2;
      while (end < result.size() && IsValueCharacter(result[end])) ++end;
      Check(end > i + 2, "the result holds an empty value");
      Check(values == 0 || comma_behind,
            "two values of the result have no comma between them");
      comma_behind = false;
      ++values;
      i = end;
    } else {
      Fail("the result holds text other than values, commas, white space and "
           "comments");
    }
  }
  Check(last_comma == result.size() - 1, "the result does not end with a comma");
  return values;
}

// The number of values in layer 1 as the interleaver must cut the layers,
// white space at both ends set aside: up to and including the first "};"
// where they hold two, the first half where they hold one or none (the
// halves are checked). Nothing where they hold three or more.
inline std::optional<std::size_t> Layer1Values(std::string_view layers) {
  const std::string_view text = TrimSpace(layers);
  const std::string_view first_half = CheckHalves(text);
  const CText read = ReadCText(text);
  if (read.closers.size() > 2) return std::nullopt;
  const std::size_t end =
      read.closers.size() == 2 ? read.closers[0].end : first_half.size();
  std::size_t count = 0;
  for (const Span& value : read.values) count += value.end <= end;
  return count;
}

// What holds for every result of interleaving `planes` planes: a clean list
// that holds `planes` times as many values as layer 1.
inline void CheckInterleaved(std::string_view result, std::string_view layers,
                             std::size_t planes) {
  const std::size_t values = CheckCleanList(result);
  const std::optional<std::size_t> layer1 = Layer1Values(layers);
  if (!layer1) {
    Check(values == 0, "layers with three or more \"};\" gave values");
    return;
  }
  Check(values == planes * *layer1,
        "the result does not hold every plane's values");
}

// What may follow a value inside an array, comments with "0x" and "};" in
// them among it.
inline constexpr std::string_view kSeparators[] = {
    ",", ", ", ",\n  ", ",\r\n  ", " , ", ", /* 0x00 */ ",
    ",\n  // 0x12, };\n  ", ",/*}; 0x*/"};

// One array drawn from fuzz data: a declaration head, `count` values, each
// with what follows it, and "};". Appends the array to `text`, and to
// `values` each value as an interleaved result holds it: with the text behind
// it, the "};" turned into ",".
inline void DrawArray(FuzzedDataProvider& data, std::size_t count, std::string& text,
                      std::vector<std::string>& values) {
  static constexpr std::string_view kHeads[] = {
      "",
      "{",
      "drum[] = {\n  ",
      "drumMask[] = {",
      "drum[] = {\n  16, 16,\n  ",
      "/* Tile 0x00 */\r\n{",
      "static const unsigned char icon_10x10[] PROGMEM = { // 0x00 = off\n  ",
      "unsigned char hero_png[] = {\n  ",
      "é[] = {",
      "маска = {"};
  // What follows the last value, up to the "};".
  static constexpr std::string_view kLast[] = {
      "", "\n", ",\n", ", ", ",\r\n", " /* 0x */", "\n  // last, 0x00\n"};
  text += Pick(data, kHeads);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string value = "0x" + Digits(data, DigitCount(data));
    const bool last = i + 1 == count;
    const std::string_view behind = last ? Pick(data, kLast) : Pick(data, kSeparators);
    text.append(value).append(behind);
    values.push_back(value + std::string(behind) + (last ? "," : ""));
  }
  text += "};";
}

// Two planes drawn from fuzz data, with the interleaved list they must give.
struct Planes {
  std::string layers;  // layer 1 then layer 2, with white space around
  // Each value as the result must hold it.
  std::vector<std::string> values1;
  std::vector<std::string> values2;
};

enum class Shape {
  kTwoArrays,  // two arrays with declarations of their own: cut at "};"
  kOneArray,   // one array that holds both planes: halved
  kBareLists,  // two lists without "};": halved
};

inline Shape DrawShape(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange(0, 2)) {
    case 0: return Shape::kTwoArrays;
    case 1: return Shape::kOneArray;
    default: return Shape::kBareLists;
  }
}

// Planes of `count` values each, laid out as `shape` says.
inline Planes DrawPlanes(FuzzedDataProvider& data, std::size_t count, Shape shape) {
  static constexpr std::string_view kSpace[] = {"", "\n", "\r\n", " \t"};
  Planes planes;
  std::string layers(Pick(data, kSpace));
  if (shape == Shape::kTwoArrays) {
    // Text between and after the arrays, which no value uses.
    static constexpr std::string_view kBetween[] = {
        "", "\n", "\r\n", "\nunsigned int drum_len = 64;\n",
        "\n// mask, 0x00 = clear };\n", " /* 0x */ "};
    static constexpr std::string_view kAfter[] = {
        "", "\n", "\r\n", "\nunsigned int drumMask_len = 64;\n", " // 0x00 end",
        "\r\n/* 0x */\r\n"};
    DrawArray(data, count, layers, planes.values1);
    layers += Pick(data, kBetween);
    DrawArray(data, count, layers, planes.values2);
    layers += Pick(data, kAfter);
  } else {
    // Halved planes must be as long as each other in characters: the same
    // separators, values of the same widths, and heads and tails that even
    // out the "," that ends layer 1 and the "};" that ends layer 2.
    struct Ends {
      std::string_view head1, head2, tail;
    };
    static constexpr Ends kOneArray[] = {
        {"{", "", ""},
        {"sprite[] = {", "", " // 16x16 é"},
        {"t[] = {\r\n  ", "", "/* 0x00 */"}};
    static constexpr Ends kBare[] = {
        {"", "", ""}, {"é = ", "日 = ", ""}, {"/* 1, 0x */ ", "/* 2, 0x */ ", ""}};
    const bool one_array = shape == Shape::kOneArray;
    const Ends ends = one_array ? kOneArray[data.ConsumeIntegralInRange(0, 2)]
                                : kBare[data.ConsumeIntegralInRange(0, 2)];
    std::string layer1(ends.head1);
    std::string layer2(ends.head2);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t width = DigitCount(data);
      const std::string a = "0x" + Digits(data, width);
      const std::string b = "0x" + Digits(data, width);
      const bool last = i + 1 == count;
      const std::string_view separator = last ? "," : Pick(data, kSeparators);
      layer1.append(a).append(separator);
      layer2.append(b).append(last && one_array ? "};" : separator);
      planes.values1.push_back(a + std::string(separator));
      planes.values2.push_back(b + std::string(separator));
    }
    if (count == 0 && one_array) layer2 += "};";
    layer2 += ends.tail;
    if (count > 0) {
      Check(Characters(layer1) == Characters(layer2),
            "the drawn planes are not as long as each other");
    }
    layers += layer1 + layer2;
  }
  layers += Pick(data, kSpace);
  planes.layers = std::move(layers);
  return planes;
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_PLANES_CHECKS_H_
