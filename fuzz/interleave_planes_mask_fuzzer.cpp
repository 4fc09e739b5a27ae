// Fuzzes the two-plane-and-mask InterleavePlanes, on the input as it comes
// and on well-formed planes and mask drawn from it, whose result is known; and
// holds the interleaving by blocks to that by tokens on both.
// The input is cut into the sprite text and the mask at its first 0xff byte,
// which valid UTF-8 never holds; without one the mask is empty.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paths_checks.h"
#include "planes_checks.h"

namespace {

void CheckInput(std::string_view input) {
  const std::size_t cut = input.find('\xff');
  const std::string_view layers = input.substr(0, cut);
  const std::string_view mask =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  fuzz::CheckHalves(layers);
  fuzz::CheckInterleavePaths(layers, &mask);
  const auto result = fuzz::Run(
      [layers, mask] { return conversions::InterleavePlanes(layers, mask); },
      {layers, mask});
  if (result) fuzz::CheckInterleaved(*result, layers, 3);
}

// Two planes and a mask with as many values give triplets of values, each
// with the text behind it in its plane. The planes may be bare lists, since
// the mask ends with "};"; text after the mask's "};" is dropped.
void CheckWellFormedPlanesAndMask(FuzzedDataProvider& data) {
  static constexpr std::string_view kTails[] = {
      "", "\n", " // end, 0x00", "\r\nunsigned int drumMask_len = 64;\r\n"};

  const auto count = data.ConsumeIntegralInRange<std::size_t>(0, 32);
  const fuzz::Planes planes = fuzz::DrawPlanes(data, count, fuzz::DrawShape(data));
  std::string mask;
  std::vector<std::string> mask_values;
  fuzz::DrawArray(data, count, mask, mask_values);
  mask += fuzz::Pick(data, kTails);
  std::string expected;
  for (std::size_t i = 0; i < count; ++i) {
    expected += planes.values1[i] + planes.values2[i] + mask_values[i];
  }
  const std::string_view mask_view = mask;
  fuzz::CheckInterleavePaths(planes.layers, &mask_view);

  const auto result = fuzz::Run(
      [&] { return conversions::InterleavePlanes(planes.layers, mask); },
      {planes.layers, mask});
  fuzz::Check(result.has_value(), "well-formed planes and mask were refused");
  fuzz::Check(*result == expected,
              "well-formed planes and mask did not give their values in triplets");
  fuzz::CheckInterleaved(*result, planes.layers, 3);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  CheckInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  FuzzedDataProvider data(bytes, size);
  CheckWellFormedPlanesAndMask(data);
  return 0;
}
