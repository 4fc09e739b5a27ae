// What the two interleaving fuzz targets share: the checks of the halving,
// the checks of any result, and well-formed planes drawn from fuzz data.

#ifndef SPRITECONV_FUZZ_PLANES_CHECKS_H_
#define SPRITECONV_FUZZ_PLANES_CHECKS_H_

#include <cstddef>
#include <string>
#include <string_view>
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

// What holds for every result of interleaving `planes` planes: a bare list,
// each value followed by a comma, no closer left, and as many values from
// each plane as layer 1 has.
inline void CheckInterleaved(std::string_view result, std::string_view layer1,
                             std::size_t planes) {
  Check(result.empty() || result.back() == ',',
        "the result does not end with a comma");
  Check(result.find("};") == std::string_view::npos, "a \"};\" is left");
  Check(Markers(result) == planes * Markers(layer1),
        "the result does not hold every plane's values");
}

// Two planes of the same length in characters, drawn from fuzz data, with
// the interleaved list they must give: each value with the separator that
// follows it in its plane, the closing "};" turned into ",".
struct Planes {
  std::string layers;  // layer 1 then layer 2, with white space around
  // Each value as the result must hold it: "0x", digits, separator.
  std::vector<std::string> values1;
  std::vector<std::string> values2;
};

// `bare`: the planes end with "," instead of "};".
inline Planes DrawPlanes(FuzzedDataProvider& data, std::size_t count, bool bare) {
  struct Heads {
    std::string_view layer1, layer2;
  };
  static constexpr Heads kHeads[] = {
      {"", ""}, {"{", "{"}, {"layer1[] = {", "layer2[] = {"}, {"é[] = {", "日[] = {"}};
  static constexpr std::string_view kSeparators[] = {",", ", ", ",\n  "};
  static constexpr std::string_view kSpace[] = {"", "\n", "\r\n", " \t"};

  const Heads heads = kHeads[data.ConsumeIntegralInRange<std::size_t>(0, 3)];
  std::string layer1(heads.layer1);
  std::string layer2(heads.layer2);
  Planes planes;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t digits = DigitCount(data);
    const std::string a = Digits(data, digits);
    const std::string b = Digits(data, digits);
    const bool last = i + 1 == count;
    const std::string_view separator =
        !last ? Pick(data, kSeparators) : bare ? "," : "};";
    layer1.append("0x").append(a).append(separator);
    layer2.append("0x").append(b).append(separator);
    const std::string_view kept = last ? "," : separator;
    planes.values1.push_back("0x" + a + std::string(kept));
    planes.values2.push_back("0x" + b + std::string(kept));
  }
  if (count == 0 && !bare) {
    layer1 += "};";
    layer2 += "};";
  }
  planes.layers = std::string(Pick(data, kSpace)) + layer1 + layer2 +
                  std::string(Pick(data, kSpace));
  return planes;
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_PLANES_CHECKS_H_
