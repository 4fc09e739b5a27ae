// Fuzzes the two-plane InterleavePlanes, on the input as it comes and on
// well-formed planes drawn from it, whose result is known; and holds the
// interleaving by blocks to that by tokens on both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paths_checks.h"
#include "planes_checks.h"

namespace {

void CheckInput(std::string_view layers) {
  fuzz::CheckHalves(layers);
  fuzz::CheckInterleavePaths(layers, nullptr);
  const auto result = fuzz::Run(
      [layers] { return conversions::InterleavePlanes(layers); }, {layers});
  if (result) fuzz::CheckInterleaved(*result, layers, 2);
}

// Two planes give their values in alternation, each with the text behind it
// in its plane: two arrays whatever their declarations, or one array halved.
// Planes that are bare lists without "};" are refused, as their values would
// be lost.
void CheckWellFormedPlanes(FuzzedDataProvider& data) {
  const auto count = data.ConsumeIntegralInRange<std::size_t>(0, 32);
  const fuzz::Shape shape = fuzz::DrawShape(data);
  const fuzz::Planes planes = fuzz::DrawPlanes(data, count, shape);
  fuzz::CheckInterleavePaths(planes.layers, nullptr);
  const auto result = fuzz::Run(
      [&planes] { return conversions::InterleavePlanes(planes.layers); },
      {planes.layers});
  if (shape == fuzz::Shape::kBareLists && count > 0) {
    fuzz::Check(!result.has_value(), "planes without \"};\" lost their values");
    return;
  }
  std::string expected;
  for (std::size_t i = 0; i < count; ++i) {
    expected += planes.values1[i] + planes.values2[i];
  }
  fuzz::Check(result.has_value(), "well-formed planes were refused");
  fuzz::Check(*result == expected,
              "well-formed planes did not alternate value by value");
  fuzz::CheckInterleaved(*result, planes.layers, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  CheckInput(std::string_view(reinterpret_cast<const char*>(bytes), size));
  FuzzedDataProvider data(bytes, size);
  CheckWellFormedPlanes(data);
  return 0;
}
