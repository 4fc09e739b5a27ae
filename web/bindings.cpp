// What the page calls: the three conversions, the layout conversions and the
// preview, as plain C functions over bytes in the module's memory. Each call leaves its outcome
// in one Outcome that the page reads before its next call (a module instance
// runs one call at a time). No exception ever leaves these functions: a
// refusal, and any other failure, becomes a sentence for the page to show.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace {

// How a call ended. kFailed is a failure other than a refusal (memory
// running out, a layout out of range): a sentence without a place.
// kUnusable is a layout that can't be used (no layout, an unknown name, two
// layouts with different planes): a sentence, and which box is at fault.
// kBadPicture is a picture that can't be repainted from: a sentence, and
// where a pixel is at fault, which.
enum Status : int { kDone = 0, kRefused = 1, kFailed = 2, kUnusable = 3, kBadPicture = 4 };

// The box that holds a layout that can't be used: From or To of a layout
// conversion, or the preview's.
enum LayoutBox : int { kNoBox = 0, kFromBox = 1, kToBox = 2, kPreviewBox = 3 };

struct Outcome {
  Status status = kDone;
  std::string text;  // the result, or the sentence
  conversions::Place place;
  conversions::Location location;  // of the place, in its argument
  LayoutBox box = kNoBox;          // with kUnusable
  bool has_pixel = false;          // with kBadPicture
  std::size_t pixel_x = 0;
  std::size_t pixel_y = 0;
  preview::Image image;
  int zoom = 0;                    // the zoom the image is shown at
  std::vector<std::uint8_t> rgba;  // the image's colours, 4 bytes a pixel
};

// An image drawn but too big to show: kFailed, with the sentence.
class NotShown : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Outcome outcome;

// The arrays of its text that the next conversion, drawing or repainting
// takes: every one, or the one spriteconv_choose_array chose. The page's
// API chooses for each call and chooses all again after it.
conversions::ArrayChoice chosen_arrays;

std::string_view View(const char* data, std::size_t size) {
  return {data, size};
}

// Runs `call` on `arguments` (the text, then the mask), which fills
// `outcome` on success, and turns whatever it throws into a sentence.
template <typename Call>
int Run(std::initializer_list<std::string_view> arguments, Call call) {
  outcome = Outcome{};
  try {
    call();
    outcome.status = kDone;
  } catch (const conversions::ConversionError& error) {  // PreviewError too
    outcome.status = kRefused;
    outcome.text = error.what();
    outcome.place = error.place();
    const bool mask = outcome.place.input == conversions::Input::kMask &&
                      arguments.size() > 1;
    outcome.location = conversions::Locate(arguments.begin()[mask ? 1 : 0],
                                           outcome.place.begin, outcome.place.end);
  } catch (const layouts::LayoutError& error) {
    outcome.status = kUnusable;
    outcome.text = error.what();
  } catch (const preview::PictureError& error) {
    outcome.status = kBadPicture;
    outcome.text = error.what();
    outcome.has_pixel = error.has_pixel();
    outcome.pixel_x = error.x();
    outcome.pixel_y = error.y();
  } catch (const std::bad_alloc&) {
    outcome = Outcome{};
    outcome.status = kFailed;
    outcome.text = "There is not enough memory to convert this text.";
  } catch (const std::invalid_argument& error) {
    outcome.status = kFailed;
    outcome.text = error.what();
  } catch (const NotShown& error) {
    outcome = Outcome{};
    outcome.status = kFailed;
    outcome.text = error.what();
  } catch (const std::exception& error) {
    outcome.status = kFailed;
    outcome.text = std::string("The text could not be converted: ") + error.what();
  } catch (...) {
    outcome.status = kFailed;
    outcome.text = "The text could not be converted.";
  }
  return outcome.status;
}

// The result of a conversion.
void SetResult(std::string result) { outcome.text = std::move(result); }

// The layout the preview draws in, a preset's name or a pattern; where it
// can't be used, the preview's box is at fault.
layouts::Layout PreviewLayout(const char* layout, std::size_t size) {
  outcome.box = kPreviewBox;
  layouts::Layout parsed = layouts::Parse(View(layout, size));
  outcome.box = kNoBox;
  return parsed;
}

// The preview's options; `low_plane_second`, `mask_opaque` and `lsb_first`
// pick the other choice of their option when not 0.
preview::Options PreviewOptions(int bits, int width, int low_plane_second,
                                int mask_opaque, int lsb_first) {
  preview::Options options;
  options.bits = bits;
  options.width = width;
  options.low_plane =
      low_plane_second ? preview::LowPlane::kSecond : preview::LowPlane::kFirst;
  options.mask = mask_opaque ? preview::MaskBit::kOpaque : preview::MaskBit::kTransparent;
  options.bit_order =
      lsb_first ? preview::BitOrder::kLsbFirst : preview::BitOrder::kMsbFirst;
  return options;
}

// Of a preset: its name (0), its pattern (1) or the systems it serves (2).
std::string_view PresetPart(std::size_t index, int part) {
  const layouts::Preset& preset = layouts::kPresets[index];
  return part == 0 ? preset.name : part == 1 ? preset.pattern : preset.systems;
}

}  // namespace

extern "C" {

// Row 1. Returns a Status.
int spriteconv_join(const char* text, std::size_t size) {
  return Run({View(text, size)},
             [&] { SetResult(conversions::JoinBytePairs(View(text, size))); });
}

// Rows 2 and 3: the mask is used when `with_mask` is not 0.
int spriteconv_interleave(const char* layers, std::size_t layers_size,
                          const char* mask, std::size_t mask_size,
                          int with_mask) {
  return Run({View(layers, layers_size), View(mask, mask_size)}, [&] {
    SetResult(with_mask ? conversions::InterleavePlanes(View(layers, layers_size),
                                                        View(mask, mask_size))
                        : conversions::InterleavePlanes(View(layers, layers_size)));
  });
}

// `text` from the layout `from` to the layout `to`, each a preset's name or a
// pattern. Where one can't be used (kUnusable), spriteconv_layout_box says
// which: the box that holds no layout, or To for two layouts with different
// planes.
int spriteconv_convert_layout(const char* text, std::size_t size,
                              const char* from, std::size_t from_size,
                              const char* to, std::size_t to_size) {
  return Run({View(text, size)}, [&] {
    outcome.box = kFromBox;
    const layouts::Layout from_layout = layouts::Parse(View(from, from_size));
    outcome.box = kToBox;
    const layouts::Layout to_layout = layouts::Parse(View(to, to_size));
    // Layouts of different planes are refused by Convert, To at fault.
    try {
      SetResult(layouts::Convert(View(text, size), from_layout, to_layout, chosen_arrays));
    } catch (const layouts::DeclarationError& error) {
      if (!error.between_arrays()) throw;
      throw conversions::ConversionError(
          error.reason() + "; " + error.advice() + " (choose one in the Array list).",
          error.place());
    }
    outcome.box = kNoBox;
  });
}

// Every value of `text` split in two.
int spriteconv_split(const char* text, std::size_t size) {
  return Run({View(text, size)},
             [&] { SetResult(layouts::Split(View(text, size), chosen_arrays)); });
}

// The layout that a text in `layout` (a preset's name or a pattern) is in once
// spriteconv_split has cut its values in two, as UTF-8 in the text of the
// outcome; kUnusable where `layout` is no layout or can't be split.
int spriteconv_split_layout(const char* layout, std::size_t size) {
  return Run({""}, [&] {
    outcome.text = layouts::SplitLayout(layouts::Parse(View(layout, size))).pattern();
  });
}

// The preview of `text` in `layout` (a preset's name or a pattern), to be
// shown at `zoom` or lower (preview::FitOnScreen), with the options of
// PreviewOptions (`width` 0 takes the default). On success the image's size,
// zoom and colours are read with the functions below; an image too big to
// show is kFailed, with the sentence that says so.
int spriteconv_draw(const char* text, std::size_t size, const char* layout,
                    std::size_t layout_size, int bits, int width,
                    int low_plane_second, int mask_opaque, int lsb_first,
                    int zoom) {
  return Run({View(text, size)}, [&] {
    const layouts::Layout drawn_in = PreviewLayout(layout, layout_size);
    outcome.image = preview::Draw(
        View(text, size), drawn_in,
        PreviewOptions(bits, width, low_plane_second, mask_opaque, lsb_first), chosen_arrays);
    const preview::Image& image = outcome.image;
    const preview::Fit fit = preview::FitOnScreen(image.width, image.height, zoom);
    if (fit.zoom == 0) throw NotShown(fit.sentence);
    outcome.zoom = fit.zoom;
    outcome.rgba.resize(image.pixels.size() * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const preview::Rgba colour = preview::ColourOf(image.pixels[i], image.colours);
      outcome.rgba[4 * i] = colour.red;
      outcome.rgba[4 * i + 1] = colour.green;
      outcome.rgba[4 * i + 2] = colour.blue;
      outcome.rgba[4 * i + 3] = colour.alpha;
    }
  });
}

// `text` with its values repainted from a picture of `width` x `height`
// pixels, `rgba_size` bytes of red, green, blue and alpha (not
// premultiplied), read from a file of `channel_bits` bits a channel, drawn
// in `layout` with the options of PreviewOptions, as spriteconv_draw takes
// them. A picture refused (kBadPicture) may name a pixel:
// spriteconv_picture_pixel below.
int spriteconv_repaint(const char* text, std::size_t size, const char* layout,
                       std::size_t layout_size, const std::uint8_t* rgba,
                       std::size_t rgba_size, std::size_t width, std::size_t height,
                       int channel_bits, int bits, int tiles_per_row,
                       int low_plane_second, int mask_opaque, int lsb_first) {
  return Run({View(text, size)}, [&] {
    preview::CheckChannelBits(channel_bits);
    const layouts::Layout drawn_in = PreviewLayout(layout, layout_size);
    const preview::Image picture =
        preview::ImageFromRgba({rgba, rgba_size}, width, height, drawn_in);
    SetResult(preview::Repaint(
        View(text, size), picture, drawn_in,
        PreviewOptions(bits, tiles_per_row, low_plane_second, mask_opaque, lsb_first),
        chosen_arrays));
  });
}

// Refuses, before the page has the browser decode a picture file of
// `file_size` bytes whose first bytes are `head` (the whole file, or its
// first preview::kPngHeaderBytes), what those show already, for repainting
// `text` with the options of spriteconv_repaint: for a PNG, what its header
// shows (preview::CheckPngHeader: a size that its bytes can't hold, 16 bits
// a channel, ...), then the text's refusals and a picture of another size
// than the text's preview. kDone where the picture may be decoded; a file
// that is no PNG is left to the browser.
int spriteconv_check_picture(const char* text, std::size_t size, const char* layout,
                             std::size_t layout_size, const std::uint8_t* head,
                             std::size_t head_size, double file_size, int bits,
                             int tiles_per_row, int low_plane_second, int mask_opaque,
                             int lsb_first) {
  return Run({View(text, size)}, [&] {
    const std::string_view start(reinterpret_cast<const char*>(head), head_size);
    const layouts::Layout drawn_in = PreviewLayout(layout, layout_size);
    if (!start.starts_with(preview::kPngSignature)) return;
    const preview::PngHeader header = preview::ReadPngHeader(start);
    preview::CheckPngHeader(header, file_size >= 0x1p63 ? UINT64_MAX
                                                         : static_cast<std::uint64_t>(file_size));
    preview::RepaintTarget(
        View(text, size), drawn_in,
        PreviewOptions(bits, tiles_per_row, low_plane_second, mask_opaque, lsb_first),
        chosen_arrays)
        .CheckSize(header.width, header.height);
  });
}

// Chooses the arrays that the next calls take: array `number` alone (from 0,
// as spriteconv_list_arrays lists them), or every one where it is -1.
void spriteconv_choose_array(int number) {
  chosen_arrays = number < 0 ? conversions::ArrayChoice{}
                             : conversions::ArrayChoice::Only({static_cast<std::size_t>(number)});
}

// The arrays of `text`, as UTF-8 in the text of the outcome, a line each:
// its name, the line it starts on, its element type or directive (white
// space made one space) and its count of values, then 1 where it would be
// refused and 0 where not, each field ended by a tab. A text refused as a
// whole lists none, and is kRefused with its sentence.
int spriteconv_list_arrays(const char* text, std::size_t size) {
  return Run({View(text, size)}, [&] {
    const std::string_view whole = View(text, size);
    const std::vector<conversions::ListedArray> arrays = conversions::ListArrays(whole);
    std::vector<std::size_t> begins;
    for (const conversions::ListedArray& listed : arrays) begins.push_back(listed.array.begin);
    const std::vector<conversions::Position> starts = conversions::Positions(whole, begins);
    std::string lines;
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      const conversions::ListedArray& listed = arrays[k];
      const conversions::Array& array = listed.array;
      std::string type;
      for (const char c : whole.substr(array.type_begin, array.type_end - array.type_begin)) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
        if (!space) {
          type += c;
        } else if (!type.empty() && type.back() != ' ') {
          type += ' ';
        }
      }
      if (!type.empty() && type.back() == ' ') type.pop_back();
      lines.append(whole.substr(array.name_begin, array.name_end - array.name_begin)).append("\t");
      lines += std::to_string(starts[k].line);
      lines.append("\t").append(type).append("\t").append(std::to_string(array.count));
      lines.append(listed.fault.empty() ? "\t0\t\n" : "\t1\t\n");
    }
    outcome.text = std::move(lines);
  });
}

// 1 where the `size` bytes of `file`, a PNG file, are whole but for the
// IEND chunk that should end them (preview::LacksPngEnd): the browser reads
// no such file, and the page gives it the bytes of spriteconv_png_end, as
// the other front ends do.
int spriteconv_lacks_png_end(const std::uint8_t* file, std::size_t size) {
  return preview::LacksPngEnd({reinterpret_cast<const char*>(file), size}) ? 1 : 0;
}
const char* spriteconv_png_end() { return preview::kPngEnd.data(); }
std::size_t spriteconv_png_end_size() { return preview::kPngEnd.size(); }

// The result or the sentence of the last call, as UTF-8.
const char* spriteconv_text() { return outcome.text.data(); }
std::size_t spriteconv_text_size() { return outcome.text.size(); }

// The values in the result of the last conversion, counted by the
// conversions' own rules when the page asks, so that a conversion alone
// doesn't pay for it; -1 where memory runs out.
long spriteconv_result_values() {
  try {
    return static_cast<long>(conversions::FindValues(outcome.text).size());
  } catch (const std::exception&) {
    return -1;
  }
}

// The LayoutBox at fault in the last layout conversion.
int spriteconv_layout_box() { return outcome.box; }

// The pixel at fault in the last picture refused: 1 where one is, and its
// x (`coordinate` 0) and y (1), from the top left corner.
int spriteconv_picture_has_pixel() { return outcome.has_pixel ? 1 : 0; }
std::size_t spriteconv_picture_pixel(int coordinate) {
  return coordinate == 0 ? outcome.pixel_x : outcome.pixel_y;
}

// The layouts with a name: for each, its name (`part` 0), its pattern (1) and
// the systems that use it (2), as UTF-8.
std::size_t spriteconv_preset_count() { return std::size(layouts::kPresets); }
const char* spriteconv_preset_part(std::size_t index, int part) {
  return PresetPart(index, part).data();
}
std::size_t spriteconv_preset_part_size(std::size_t index, int part) {
  return PresetPart(index, part).size();
}

// The place of the last refusal: 0 for the text, 1 for the mask; UTF-16
// units [begin, end) of that argument, which a text area's selection
// counts, widened to whole characters.
int spriteconv_place_input() {
  return outcome.place.input == conversions::Input::kMask ? 1 : 0;
}
std::size_t spriteconv_place_utf16_begin() { return outcome.location.begin.utf16; }
std::size_t spriteconv_place_utf16_end() { return outcome.location.end.utf16; }

// The image of the last spriteconv_draw.
std::size_t spriteconv_image_width() { return outcome.image.width; }
std::size_t spriteconv_image_height() { return outcome.image.height; }
int spriteconv_image_bits() { return outcome.image.bits; }
int spriteconv_image_colours() { return outcome.image.colours; }
int spriteconv_image_tiles_per_row() { return outcome.image.tiles_per_row; }
int spriteconv_image_zoom() { return outcome.zoom; }
// Width x height pixels, 4 bytes each (red, green, blue, alpha), row by row.
const std::uint8_t* spriteconv_image_rgba() { return outcome.rgba.data(); }
// The palette index of each pixel (preview::kTransparent for a transparent
// one), two bytes each, row by row.
const preview::Pixel* spriteconv_image_pixels() {
  return outcome.image.pixels.data();
}

// The layouts of the preview's plane counts, 1 to spriteconv_max_planes:
// "0" for 1 plane and so on, as UTF-8 in the text of the outcome.
int spriteconv_max_planes() { return preview::kMaxPlanes; }
int spriteconv_planes_layout(int planes) {
  return Run({""}, [&] { outcome.text = preview::PlanesLayout(planes).pattern(); });
}

// The ranges of the preview's number options.
int spriteconv_max_bits() { return preview::kMaxBits; }
int spriteconv_max_groups_per_row() { return preview::kMaxGroupsPerRow; }

// The checkerboard behind transparent pixels shown at `zoom`: the side of its
// squares, and its two tints as 0xRRGGBB on a light (`dark` 0) or dark
// screen.
int spriteconv_checker_cell(int zoom) {
  return preview::CheckerFor(zoom, preview::Scheme::kLight).cell;
}
int spriteconv_checker_tint(int dark, int odd) {
  const preview::Checker checker =
      preview::CheckerFor(1, dark ? preview::Scheme::kDark : preview::Scheme::kLight);
  const preview::Rgba& tint = odd ? checker.odd : checker.even;
  return tint.red << 16 | tint.green << 8 | tint.blue;
}

// Lets go of the last outcome's memory (a result can be large).
void spriteconv_clear() { outcome = Outcome{}; }

}  // extern "C"
