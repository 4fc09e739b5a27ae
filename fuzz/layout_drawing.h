// A layout drawn from fuzz data, for the targets of the layouts and of the
// preview.

#ifndef SPRITECONV_FUZZ_LAYOUT_DRAWING_H_
#define SPRITECONV_FUZZ_LAYOUT_DRAWING_H_

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_checks.h"
#include "layouts/layouts.h"

namespace fuzz {

// One or more of the planes 0 to 7 and the mask, ascending.
inline std::vector<layouts::Plane> DrawPlanes(FuzzedDataProvider& data) {
  static constexpr layouts::Plane kAll[] = {0, 1, 2, 3, 4, 5, 6, 7, layouts::kMask};
  std::vector<layouts::Plane> planes;
  const auto chosen = data.ConsumeIntegralInRange<unsigned>(1, 511);
  for (unsigned p = 0; p < 9; ++p) {
    if (chosen >> p & 1) planes.push_back(kAll[p]);
  }
  return planes;
}

// A layout of `planes` drawn from fuzz data: the planes shuffled into
// groups, few rows and small blocks, so that tiles fill often; and its
// pattern, sometimes with spaces.
inline layouts::Layout DrawLayout(FuzzedDataProvider& data,
                                  std::vector<layouts::Plane> planes) {
  for (std::size_t i = planes.size(); i > 1; --i) {
    std::swap(planes[i - 1], planes[data.ConsumeIntegralInRange<std::size_t>(0, i - 1)]);
  }
  const bool spaces = data.ConsumeIntegralInRange(0, 7) == 0;
  std::string pattern;
  std::vector<std::vector<layouts::Plane>> groups(1);
  for (std::size_t i = 0; i < planes.size(); ++i) {
    if (i > 0 && data.ConsumeBool()) {
      pattern += ';';
      groups.emplace_back();
    } else if (i > 0) {
      pattern += ',';
    }
    if (spaces) pattern += ' ';
    pattern += planes[i] == layouts::kMask ? 'm' : static_cast<char>('0' + planes[i]);
    groups.back().push_back(planes[i]);
  }
  const auto rows = data.ConsumeIntegralInRange<std::size_t>(0, 4);
  const auto block = data.ConsumeIntegralInRange<std::size_t>(1, 3);
  if (rows > 0 || block > 1 || data.ConsumeBool()) pattern += "/" + std::to_string(rows);
  if (block > 1) pattern += (spaces ? " / " : "/") + std::to_string(block);

  const layouts::Layout layout = layouts::Parse(pattern);
  Check(layout.groups() == groups && layout.rows() == rows && layout.block() == block,
        "a drawn pattern was read as another layout");
  Check(layouts::Parse(layout.pattern()).pattern() == layout.pattern(),
        "a pattern read back gave another layout");
  return layout;
}

}  // namespace fuzz

#endif  // SPRITECONV_FUZZ_LAYOUT_DRAWING_H_
