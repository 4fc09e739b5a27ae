#include "preview/preview.h"

namespace preview {

Image Draw(std::string_view /*text*/, const Layout& /*layout*/) {
  throw PreviewError("Drawing is not built yet.", conversions::Place{});
}

Rgba ColourOf(std::uint8_t /*pixel*/, int /*colours*/) { return {}; }

}  // namespace preview
