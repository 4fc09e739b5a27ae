// Fuzzes the way from pictures back to values: a drawn layout, drawn
// options and array text of hexadecimal values drawn from the input.
// - Text -> picture -> repaint gives the text, byte for byte; where Draw
//   refuses the text, Repaint refuses it in the same words.
// - A pixel changed in the picture: the repainted text draws the changed
//   picture, and differs from the text only in digits of values.
// - Picture -> new data -> preview gives the picture.
// - Any bytes read as RGBA or as an indexed picture give an image whose
//   colours are the preview's own, or a refusal at a pixel of the picture.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "layout_drawing.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace {

using layouts::Layout;

preview::Options DrawOptions(FuzzedDataProvider& data) {
  preview::Options options;
  options.bits = data.ConsumeBool() ? 0 : data.ConsumeIntegralInRange(1, preview::kMaxBits);
  options.width = data.ConsumeBool() ? 0 : data.ConsumeIntegralInRange(1, 4);
  options.low_plane = data.ConsumeBool() ? preview::LowPlane::kFirst : preview::LowPlane::kSecond;
  options.mask = data.ConsumeBool() ? preview::MaskBit::kTransparent : preview::MaskBit::kOpaque;
  options.bit_order = data.ConsumeBool() ? preview::BitOrder::kMsbFirst : preview::BitOrder::kLsbFirst;
  return options;
}

// `count` values that fit in `bits` (any of up to 4 digits where bits is
// 0), some with leading zeros, upper or lower case, amid what exports hold.
std::string DrawText(FuzzedDataProvider& data, std::size_t count, int bits) {
  static constexpr std::string_view kSeparators[] = {
      ",", ", ", ",\r\n  ", " , ", ", /* 0x00 */ ", ",\n  // 0x12, };\n  "};
  const int top_bits = bits > 0 ? bits : 16;
  // Without a type, or with one that holds the values.
  std::string text = !data.ConsumeBool() ? "{"
                     : top_bits <= 8     ? "const unsigned char icon_10x10[] = {\r\n  "
                     : top_bits <= 16    ? "const uint16_t icon_10x10[] = {\r\n  "
                     : top_bits <= 32    ? "const uint32_t icon_10x10[] = {\r\n  "
                                         : "const uint64_t icon_10x10[] = {\r\n  ";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += fuzz::Pick(data, kSeparators);
    const int used = data.ConsumeIntegralInRange(0, top_bits);
    const std::uint64_t number =
        used == 0 ? 0 : data.ConsumeIntegral<std::uint64_t>() >> (64 - used);
    const int digits = (top_bits + 3) / 4 - data.ConsumeIntegralInRange(0, 1) +
                       data.ConsumeIntegralInRange(0, 1);
    char value[40];
    std::snprintf(value, sizeof value, data.ConsumeBool() ? "0x%0*llX" : "0x%0*llx",
                  std::max(digits, 1), static_cast<unsigned long long>(number));
    // Leading zeros leave the number as it is, and can make a value as long
    // as any.
    if (const std::size_t length = fuzz::LongLength(data)) {
      text += "0x" + fuzz::Stretched("0", length) + (value + 2);
    } else {
      text += value;
    }
  }
  return text + "};\r\n";
}

void CheckSentence(const std::exception& error) { fuzz::CheckSentence(error.what()); }

void CheckPixel(const preview::PictureError& error, const preview::Image& picture) {
  CheckSentence(error);
  fuzz::Check(!error.has_pixel() || (error.x() < picture.width && error.y() < picture.height),
              "a refused pixel lies outside the picture");
}

// The picture that `text` draws, or nothing where Draw refuses it; Repaint
// then refuses it in the same words.
void CheckRepaint(FuzzedDataProvider& data, const std::string& text, const Layout& layout,
                  const preview::Options& options) {
  preview::Image picture;
  try {
    picture = preview::Draw(text, layout, options);
  } catch (const preview::PreviewError& error) {
    CheckSentence(error);
    fuzz::CheckPlace(error.place(), {text});
    preview::Image any;
    any.width = any.height = 1;
    any.pixels = {0};
    try {
      preview::Repaint(text, any, layout, options);
      fuzz::Fail("Repaint took a text that Draw refused");
    } catch (const preview::PreviewError& repaint_error) {
      fuzz::Check(std::string_view(repaint_error.what()) == error.what() &&
                      repaint_error.place() == error.place(),
                  "Repaint refused a text in other words than Draw");
    }
    return;
  }
  fuzz::Check(preview::Repaint(text, picture, layout, options) == text,
              "repainting a text with its own picture changed it");

  // One pixel changed, to any colour of the layout.
  preview::Image changed = picture;
  const std::size_t at = data.ConsumeIntegralInRange<std::size_t>(0, picture.pixels.size() - 1);
  const bool mask = layout.planes().back() == layouts::kMask;
  const int colour = data.ConsumeIntegralInRange(0, picture.colours - (mask ? 0 : 1));
  changed.pixels[at] =
      colour == picture.colours ? preview::kTransparent : static_cast<preview::Pixel>(colour);
  std::string repainted;
  try {
    repainted = preview::Repaint(text, changed, layout, options);
  } catch (const preview::PreviewError& error) {
    // Only a value of fewer digits than the bits hold (the options' bits, or
    // those of the widest value) can be too narrow.
    CheckSentence(error);
    fuzz::CheckPlace(error.place(), {text});
    if (std::string_view(error.what()).find("too few") == std::string_view::npos) {
      fuzz::Fail(std::string("a repaint was refused for another reason than a narrow value: ") +
                 error.what());
    }
    return;
  }
  fuzz::Check(repainted.size() == text.size(), "repainting changed the text's length");
  const fuzz::CText values = fuzz::ReadCText(text);
  std::size_t from = 0;
  for (const fuzz::Span& value : values.values) {
    fuzz::Check(repainted.compare(from, value.begin + 2 - from, text, from,
                                  value.begin + 2 - from) == 0,
                "repainting changed a byte outside the digits");
    from = value.end;
  }
  fuzz::Check(repainted.compare(from, std::string::npos, text, from) == 0,
              "repainting changed the text after the last value");
  fuzz::Check(preview::Draw(repainted, layout, options).pixels == changed.pixels,
              "the repainted text does not draw the changed picture");
}

// A picture of whole tiles in the layout's colours: its new data draws it.
void CheckNewData(FuzzedDataProvider& data, const Layout& layout, preview::Options options) {
  const std::size_t bits = static_cast<std::size_t>(options.bits > 0 ? options.bits : 8);
  const std::size_t across = data.ConsumeIntegralInRange<std::size_t>(1, 3);
  const std::size_t down = data.ConsumeIntegralInRange<std::size_t>(1, 3);
  preview::Image picture;
  picture.width = across * layout.block() * bits;
  picture.height = down * std::max<std::size_t>(layout.rows(), 1);
  picture.colours = preview::ColoursOf(layout);
  const bool mask = layout.planes().back() == layouts::kMask;
  for (std::size_t i = 0; i < picture.width * picture.height; ++i) {
    const int colour = data.ConsumeIntegralInRange(0, picture.colours - (mask ? 0 : 1));
    picture.pixels.push_back(colour == picture.colours ? preview::kTransparent
                                                       : static_cast<preview::Pixel>(colour));
  }
  options.width = 0;
  const std::string text = preview::NewData(picture, layout, options, "sprite");
  options.width = static_cast<int>(across);
  options.bits = static_cast<int>(bits);
  const preview::Image drawn = preview::Draw(text, layout, options);
  fuzz::Check(drawn.width == picture.width && drawn.height == picture.height &&
                  drawn.pixels == picture.pixels,
              "new data does not draw its picture");
}

// Any bytes, read as RGBA or as palette entries: the preview's own colours,
// or a refusal at a pixel.
void CheckColours(FuzzedDataProvider& data, const Layout& layout) {
  const std::size_t width = data.ConsumeIntegralInRange<std::size_t>(1, 4);
  const std::size_t height = data.ConsumeIntegralInRange<std::size_t>(1, 4);
  const std::vector<std::uint8_t> rgba = data.ConsumeBytes<std::uint8_t>(width * height * 4);
  if (rgba.size() != width * height * 4) return;
  preview::Image shape;
  shape.width = width;
  shape.height = height;
  try {
    const preview::Image image = preview::ImageFromRgba(rgba, width, height, layout);
    for (std::size_t i = 0; i < width * height; ++i) {
      const preview::Rgba colour = preview::ColourOf(image.pixels[i], image.colours);
      fuzz::Check(colour.alpha == rgba[4 * i + 3] &&
                      (colour.alpha == 0 || (colour.red == rgba[4 * i] &&
                                             colour.green == rgba[4 * i + 1] &&
                                             colour.blue == rgba[4 * i + 2])),
                  "a pixel read as another colour");
    }
  } catch (const preview::PictureError& error) {
    CheckPixel(error, shape);
  }
  std::vector<preview::Rgba> palette;
  for (std::size_t i = 0; i + 3 < rgba.size() && palette.size() < 8; i += 4) {
    palette.push_back({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]});
  }
  std::vector<std::uint8_t> indices;
  for (std::size_t i = 0; i < width * height; ++i) indices.push_back(rgba[i] % 10);
  try {
    const preview::Image image = preview::ImageFromIndices(indices, width, height, palette, layout);
    for (const preview::Pixel pixel : image.pixels) {
      fuzz::Check(pixel < image.colours || pixel == preview::kTransparent,
                  "an indexed picture gave a pixel of no colour");
    }
  } catch (const preview::PictureError& error) {
    CheckPixel(error, shape);
  }
}

// Any bytes behind a PNG's signature, read as a picture file's start: the
// header is read or refused with a sentence, and one that passes holds no
// more pixels than the preview takes, nor more than the file's bytes can
// hold; whether the file lacks its end is told without a read past it.
void CheckPictureFile(FuzzedDataProvider& data) {
  const std::string rest = data.ConsumeRandomLengthString(200);
  const std::string file = std::string(preview::kPngSignature) + rest;
  const std::vector<char> exact(file.begin(), file.end());  // no byte beyond
  const std::string_view bytes(exact.data(), exact.size());
  preview::LacksPngEnd(bytes);
  preview::LacksPngEnd(rest);
  try {
    const preview::PngHeader header = preview::ReadPngHeader(bytes);
    preview::CheckPngHeader(header, bytes.size());
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    fuzz::Check(pixels >= 1 && pixels <= preview::kMaxPixels && header.bit_depth <= 8 &&
                    pixels * std::max(header.bit_depth, 1) / 8 <= bytes.size() * 1032,
                "a header passed that claims more than the preview or the file holds");
  } catch (const preview::PictureError& error) {
    fuzz::Check(!error.has_pixel() && std::string_view(error.what()).ends_with('.'),
                "a header refused without a sentence, or at a pixel");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const Layout layout = fuzz::DrawLayout(data, fuzz::DrawPlanes(data));
  const preview::Options options = DrawOptions(data);
  // Whole tiles mostly; now and then a value more.
  const std::size_t unit =
      layout.plane_count() * layout.block() * std::max<std::size_t>(layout.rows(), 1);
  std::size_t count = unit * data.ConsumeIntegralInRange<std::size_t>(1, 4);
  if (data.ConsumeIntegralInRange(0, 7) == 0) ++count;
  if (count <= 256) {
    CheckRepaint(data, DrawText(data, count, options.bits), layout, options);
  }
  if (options.bits <= 16 && unit <= 64) CheckNewData(data, layout, options);
  CheckColours(data, layout);
  CheckPictureFile(data);
  return 0;
}
