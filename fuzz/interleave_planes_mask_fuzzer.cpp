// Fuzzes the two-plane-and-mask InterleavePlanes, on the input as it comes
// and on well-formed planes and mask drawn from it, whose result is known.
// The input is cut into the sprite text and the mask at its first 0xff byte,
// which valid UTF-8 never holds; without one the mask is empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "planes_checks.h"

namespace {

void CheckInput(std::string_view input) {
  const std::size_t cut = input.find('\xff');
  const std::string_view layers = input.substr(0, cut);
  const std::string_view mask =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  const std::string_view layer1 = fuzz::CheckHalves(layers);
  const auto result = fuzz::Run(
      [layers, mask] { return conversions::InterleavePlanes(layers, mask); },
      fuzz::IsValidUtf8(layers) && fuzz::IsValidUtf8(mask));
  if (result) fuzz::CheckInterleaved(*result, layer1, 3);
}

// Two planes and a mask with as many values give triplets of values, each
// with the separator behind it. The planes may be bare lists when the mask
// ends with "};"; text after the mask's "};" is dropped.
void CheckWellFormedPlanesAndMask(FuzzedDataProvider& data) {
  static constexpr std::string_view kHeads[] = {"", "{", "mask[] = {", "маска = {"};
  static constexpr std::string_view kSeparators[] = {",", ", ", ",\n  ", "\t,"};
  static constexpr std::string_view kTails[] = {"", "\n", " // end"};

  const auto count = data.ConsumeIntegralInRange<std::size_t>(0, 32);
  const fuzz::Planes planes = fuzz::DrawPlanes(data, count, data.ConsumeBool());
  std::string mask(fuzz::Pick(data, kHeads));
  std::string expected;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string digits = fuzz::Digits(data, fuzz::DigitCount(data));
    const bool last = i + 1 == count;
    const std::string_view separator = last ? "};" : fuzz::Pick(data, kSeparators);
    mask.append("0x").append(digits).append(separator);
    expected += planes.values1[i] + planes.values2[i] + "0x" + digits +
                std::string(last ? "," : separator);
  }
  if (count == 0) mask += "};";
  mask += fuzz::Pick(data, kTails);

  const auto result = fuzz::Run(
      [&] { return conversions::InterleavePlanes(planes.layers, mask); }, true);
  fuzz::Check(result.has_value(), "well-formed planes and mask were refused");
  fuzz::Check(*result == expected,
              "well-formed planes and mask did not give their values in triplets");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  CheckInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  FuzzedDataProvider data(bytes, size);
  CheckWellFormedPlanesAndMask(data);
  return 0;
}
