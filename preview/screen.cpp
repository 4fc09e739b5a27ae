#include <algorithm>
#include <string>

#include "preview/preview.h"

namespace preview {
namespace {

std::string TooBig(std::size_t width, std::size_t height, const std::string& why) {
  return "The image is " + std::to_string(width) + " × " + std::to_string(height) +
         " pixels, too big to show: the preview shows at most " + why;
}

}  // namespace

Fit FitOnScreen(std::size_t width, std::size_t height, int zoom) {
  const std::string side = std::to_string(kMaxShownSide) + " pixels a side; ";
  if (width > kMaxShownSide) {
    return {0, TooBig(width, height, side + "fewer groups per row make it narrower.")};
  }
  if (height > kMaxShownSide) {
    return {0, TooBig(width, height, side + "more groups per row make it less tall.")};
  }
  // Both sides are within kMaxShownSide: the products below fit 32 bits.
  const std::size_t area = width * height;
  if (area > kMaxShownArea) {
    return {0, TooBig(width, height, std::to_string(kMaxShownArea) + " pixels in all.")};
  }
  const std::size_t longest = std::max<std::size_t>({width, height, 1});
  std::size_t fit = std::min<std::size_t>(static_cast<std::size_t>(std::max(zoom, 1)),
                                          kMaxShownSide / longest);
  while (fit > 1 && area * fit * fit > kMaxShownArea) --fit;
  return {static_cast<int>(fit), {}};
}

Checker CheckerFor(int zoom, Scheme scheme) {
  // Blues far from every grey (each at least 35 steps in some channel from
  // the nearest one), light on a light screen and dark on a dark one.
  const Checker tints = scheme == Scheme::kLight
                            ? Checker{1, {0xb8, 0xcc, 0xff, 255}, {0x94, 0xb0, 0xf4, 255}}
                            : Checker{1, {0x3a, 0x55, 0x90, 255}, {0x28, 0x3c, 0x6e, 255}};
  return {std::max(1, zoom / 2), tints.even, tints.odd};
}

}  // namespace preview
