// spriteconv-cli: runs the sprite data conversions, draws a preview, or
// writes a picture back into values, on files or standard input, and writes
// the result to standard output (or a preview's PNG to its file).

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "cli/files.h"
#include "cli/png.h"
#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "preview/preview.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

void Complain(std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(cli::kProgram.size()),
               cli::kProgram.data(), static_cast<int>(message.size()),
               message.data());
}

// A picture file is read as far as its first bytes show whether it is a
// PNG, and no further than the largest one there is: an endless input, such
// as /dev/zero, is refused at once.
constexpr cli::ReadLimit kPngFile{preview::kPngSignature, preview::kMaxPictureFileBytes,
                                  "picture"};

// Reads inputs, "-" being standard input, whole or as far as `limits` (one
// for each input, or none) allow. Complains and returns false when one
// can't be read.
bool Read(std::span<const std::string> names, std::vector<cli::InputText>& texts,
          std::span<const cli::ReadLimit> limits = {}) {
  const std::optional<std::string> failure = cli::ReadInputs(names, texts, limits);
  if (failure) Complain(*failure);
  return !failure;
}

int WriteOutput(std::string_view text, std::string_view ending = {}) {
  const int error = cli::WriteAll(STDOUT_FILENO, text, ending);
  if (error != 0) {
    Complain(std::string("standard output: ") + std::strerror(error));
    return kFailure;
  }
  return kSuccess;
}

// Whether an output ("-": standard output) is one of the inputs, which it
// would overwrite; if so, says so. A shell's ">" has emptied such a file
// before the program starts, and the sentence says that too; `advice` is
// what to do instead.
bool OutputIsAnInput(const std::string& output, std::span<const std::string> inputs,
                     std::string_view advice) {
  const std::optional<std::string> input = cli::InputThatIs(output, inputs);
  if (!input) return false;
  if (output == cli::kStandardOutput) {
    Complain("standard output is the input " + cli::ShownName(*input) +
             ", which a shell's > empties before the program starts; " + std::string(advice));
  } else {
    Complain("-o " + conversions::Escaped(output) + " is the input " + cli::ShownName(*input) +
             "; " + std::string(advice));
  }
  return true;
}

// What to do instead of writing over the input, for the commands that
// rewrite a file in place with -i and for the others.
constexpr std::string_view kElsewhere = "write to another file";
constexpr std::string_view kElsewhereOrInPlace =
    "write to another file, or rewrite it in place with -i";

void Refuse(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

// Refuses the text of the first of `names` for `error`, in `texts[0]`.
void RefuseText(std::span<const std::string> names, std::span<const std::string_view> texts,
                const conversions::ConversionError& error, std::string_view prefix = {}) {
  Refuse(cli::DescribeRefusal(names.first(1), texts.first(1), error.place(),
                              std::string(prefix) + cli::RefusalSentence(error)));
}

// Thrown once a name that --array gave was said to be none of the text's:
// a usage error.
struct UnknownArray {};

// The arrays of `text` (without its byte-order mark), the text called
// `name`, that `chosen` takes: their numbers, from 0, in `numbers`, and
// their listing in `listed`. Says why and returns false where the text is
// refused; throws UnknownArray, having said so, for a name none of its
// arrays has.
bool ChooseArrays(const cli::ArraysChosen& chosen, std::span<const std::string> names,
                  std::span<const std::string_view> texts, std::string_view text,
                  std::vector<conversions::ListedArray>& listed,
                  std::vector<std::size_t>& numbers) {
  try {
    listed = conversions::ListArrays(text);
  } catch (const conversions::ConversionError& error) {
    RefuseText(names, texts, error);
    return false;
  }
  cli::Choice choice = cli::ChooseArrays(text, listed, chosen, cli::ShownName(names[0]));
  if (!choice.unknown.empty()) {
    Complain(choice.unknown);
    throw UnknownArray{};
  }
  numbers = std::move(choice.numbers);
  return true;
}

// How a command that takes --array and --each-array makes its result from
// a text (without its byte-order mark) and the arrays chosen in it; throws
// conversions::ConversionError for a refusal.
using FromArrays =
    std::function<std::string(std::string_view text, const conversions::ArrayChoice& arrays)>;

// Whether standard output is a terminal that should get colours: not where
// NO_COLOR is set (https://no-color.org) or the terminal is "dumb".
bool ColourTerminal() {
  if (isatty(STDOUT_FILENO) != 1) return false;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  return (no_colour == nullptr || *no_colour == '\0') &&
         (term == nullptr || std::string_view(term) != "dumb");
}

int RunPreview(const cli::Preview& request) {
  const std::string names[] = {request.input};
  const bool to_file = !request.png.empty() && request.png != cli::kStandardOutput;
  if (OutputIsAnInput(to_file ? request.png : std::string(cli::kStandardOutput), names,
                      to_file ? "write the PNG to another file" : kElsewhere)) {
    return kFailure;
  }
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs)) return kFailure;
  const std::string_view texts[] = {inputs[0].view()};
  const std::string_view text = cli::SkipByteOrderMark(texts[0]);
  // The arrays drawn: every one, or those named; with --each-array each in
  // a picture of its own.
  conversions::ArrayChoice arrays;
  std::vector<conversions::ListedArray> listed;
  std::vector<std::size_t> numbers;
  if (!request.arrays.all()) {
    try {
      if (!ChooseArrays(request.arrays, names, texts, text, listed, numbers)) return kFailure;
    } catch (const UnknownArray&) {
      return kUsageError;
    }
    arrays = conversions::ArrayChoice::Only(numbers);
  }
  // A text without arrays is refused as without --each-array.
  const bool each = request.arrays.each && !numbers.empty();
  std::vector<preview::Image> images;
  if (!each) {
    try {
      images.push_back(preview::Draw(text, request.layout, request.options, arrays));
    } catch (const preview::PreviewError& error) {
      RefuseText(names, texts, error);
      return kFailure;
    }
  } else {
    const cli::ArraysApart apart(text, listed, numbers);
    for (std::size_t i = 0; i < apart.size(); ++i) {
      try {
        images.push_back(
            apart
                .Alone(i, [&](std::string_view part, const conversions::ArrayChoice& chosen) {
                  return preview::Draw(part, request.layout, request.options, chosen);
                })
                .result);
      } catch (const preview::PreviewError& error) {
        RefuseText(names, texts, error, cli::InArray(text, listed, numbers[i]));
        return kFailure;
      }
    }
  }
  if (request.png.empty()) {
    const cli::TextStyle style =
        ColourTerminal() ? cli::TextStyle::kColours : cli::TextStyle::kPlain;
    if (!each) return WriteOutput(cli::DrawText(images[0], style));
    // Each picture under its array's name and line, a line apart.
    std::vector<std::size_t> begins;
    for (const std::size_t k : numbers) begins.push_back(listed[k].array.begin);
    const std::vector<conversions::Position> lines = conversions::Positions(text, begins);
    std::string shown;
    for (std::size_t i = 0; i < images.size(); ++i) {
      if (i > 0) shown += '\n';
      shown += cli::ArrayLabel(text, listed, numbers[i]) + " (line " +
               std::to_string(lines[i].line) + ")\n";
      shown += cli::DrawText(images[i], style);
    }
    return WriteOutput(shown);
  }
  std::string png;
  try {
    png = cli::EncodePng(each ? cli::Stacked(images) : images[0], request.scale);
  } catch (const std::runtime_error& error) {
    Complain(error.what());
    return kFailure;
  }
  if (request.png == cli::kStandardOutput) return WriteOutput(png);
  if (const std::optional<std::string> failure = cli::WriteFile(request.png, png)) {
    Complain(*failure);
    return kFailure;
  }
  return kSuccess;
}

// A picture's refusal: "IMAGE.png: 3, 5: reason", or "IMAGE.png: reason"
// where no pixel is at fault; standard input is "<stdin>".
void RefusePicture(const std::string& name, const std::string& sentence,
                   const preview::PictureError* pixel = nullptr) {
  std::string line = cli::ShownName(name) + ": ";
  if (pixel != nullptr && pixel->has_pixel()) {
    line += std::to_string(pixel->x()) + ", " + std::to_string(pixel->y()) + ": ";
  }
  Refuse(line + sentence);
}

// The preview's image of the PNG read as `text`, or nothing where it is
// refused (said here).
std::optional<preview::Image> ReadPicture(const std::string& name, std::string_view bytes,
                                          const layouts::Layout& layout) {
  try {
    return cli::ImageOf(cli::DecodePng(bytes), layout);
  } catch (const preview::PictureError& error) {
    RefusePicture(name, error.what(), &error);
  } catch (const std::runtime_error& error) {
    RefusePicture(name, error.what());
  }
  return std::nullopt;
}

int RunNewArray(const cli::NewArray& request) {
  const std::string names[] = {request.image};
  if (OutputIsAnInput(std::string(cli::kStandardOutput), names, kElsewhere)) return kFailure;
  const cli::ReadLimit limits[] = {kPngFile};
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs, limits)) return kFailure;
  const std::optional<preview::Image> picture =
      ReadPicture(request.image, inputs[0].view(), request.layout);
  if (!picture) return kFailure;
  std::string text;
  try {
    text = preview::NewData(*picture, request.layout, request.options, request.name);
  } catch (const preview::PictureError& error) {
    RefusePicture(request.image, error.what(), &error);
    return kFailure;
  }
  return WriteOutput(text);
}

// How a command that writes text makes it from what its inputs hold
// (`names` as given, "-" for standard input, and `texts` as read): the
// text, or nothing where the input is refused, which it has said.
using MakeText = std::function<std::optional<std::string>(
    std::span<const std::string> names, std::span<const std::string_view> texts)>;

std::vector<std::string_view> Views(const std::vector<cli::InputText>& inputs) {
  std::vector<std::string_view> texts;
  for (const cli::InputText& input : inputs) texts.push_back(input.view());
  return texts;
}

// How a command that takes --array and --each-array makes its text: from
// every array as one sprite, from the arrays `chosen` names as one, or from
// each on its own, its refusal naming the array.
MakeText ForArrays(const cli::ArraysChosen& chosen, FromArrays make) {
  return [chosen, make](std::span<const std::string> names,
                        std::span<const std::string_view> texts) -> std::optional<std::string> {
    const std::string_view text = cli::SkipByteOrderMark(texts[0]);
    if (chosen.all()) {
      try {
        return make(text, {});
      } catch (const conversions::ConversionError& error) {
        RefuseText(names, texts, error);
        return std::nullopt;
      }
    }
    std::vector<conversions::ListedArray> listed;
    std::vector<std::size_t> numbers;
    if (!ChooseArrays(chosen, names, texts, text, listed, numbers)) return std::nullopt;
    if (!chosen.each) {
      try {
        return make(text, conversions::ArrayChoice::Only(numbers));
      } catch (const conversions::ConversionError& error) {
        RefuseText(names, texts, error);
        return std::nullopt;
      }
    }
    std::size_t at = 0;  // the array being converted
    try {
      const cli::ArraysApart apart(text, listed, numbers);
      return cli::EachArray(apart, [&](std::size_t k, std::string_view part,
                                       const conversions::ArrayChoice& arrays) {
        at = k;
        return make(part, arrays);
      });
    } catch (const conversions::ConversionError& error) {
      RefuseText(names, texts, error, cli::InArray(text, listed, at));
    }
    return std::nullopt;
  };
}

// Writes the text made from the inputs `names` to standard output, with a
// line break after it where `line_break` says so and it has none.
int WriteText(std::span<const std::string> names, const MakeText& make, bool line_break,
              std::span<const cli::ReadLimit> limits) {
  if (OutputIsAnInput(std::string(cli::kStandardOutput), names, kElsewhereOrInPlace)) {
    return kFailure;
  }
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs, limits)) return kFailure;
  const std::vector<std::string_view> texts = Views(inputs);
  std::optional<std::string> result;
  try {
    result = make(names, texts);
  } catch (const UnknownArray&) {
    return kUsageError;
  }
  if (!result) return kFailure;
  return WriteOutput(*result, line_break ? cli::LineBreakAfter(*result) : "");
}

// Rewrites each file of `in_place` with the text made from it, standing in
// turn as the first of the inputs `names`, on its own: a file that is
// refused, or can't be read or written, is left as it was, and the others
// are still rewritten. Returns kFailure where any was not rewritten, and
// kUsageError where one has no array that --array names.
int RewriteInPlace(std::vector<std::string> names, const cli::InPlace& in_place,
                   const MakeText& make, std::span<const cli::ReadLimit> limits) {
  const std::vector<std::string>& files = in_place.files;
  // A file given twice, by one name or two, is rewritten once: a second
  // time would convert its result again.
  std::vector<std::optional<std::string>> earlier(files.size());
  std::vector<struct stat> found(files.size());
  std::vector<bool> there(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    there[i] = stat(files[i].c_str(), &found[i]) == 0;
    for (std::size_t j = 0; there[i] && j < i && !earlier[i]; ++j) {
      if (there[j] && found[j].st_dev == found[i].st_dev && found[j].st_ino == found[i].st_ino) {
        earlier[i] = files[j];
      }
    }
  }
  int status = kSuccess;
  bool unknown_array = false;  // a usage error, which the exit status says first
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    const std::string shown = conversions::Escaped(file);
    if (earlier[i]) {
      Complain(shown + ": is " + conversions::Escaped(*earlier[i]) +
               " again, which is rewritten only once");
      status = kFailure;
      continue;
    }
    names.front() = file;
    try {
      struct stat as_read {};
      if (const std::optional<std::string> failure = cli::LookBeforeRewriting(file, as_read)) {
        Complain(*failure);
        status = kFailure;
        continue;
      }
      std::vector<cli::InputText> inputs;
      if (!Read(names, inputs, limits)) {
        status = kFailure;
        continue;
      }
      const std::vector<std::string_view> texts = Views(inputs);
      std::optional<std::string> result;
      try {
        result = make(names, texts);
      } catch (const UnknownArray&) {
        unknown_array = true;
        continue;
      }
      if (!result) {
        status = kFailure;
        continue;
      }
      std::string bytes = std::move(*result);
      bytes += cli::LineBreakInPlace(texts.front(), bytes);
      if (const std::optional<std::string> failure =
              cli::RewriteFile(file, bytes, as_read, in_place.suffix, texts.front())) {
        Complain(*failure);
        status = kFailure;
      }
    } catch (const std::bad_alloc&) {
      Complain(shown + ": not enough memory to convert it");
      status = kFailure;
    }
  }
  return unknown_array ? kUsageError : status;
}

// `limits` as Read takes them.
int RunText(std::vector<std::string> names, const std::optional<cli::InPlace>& in_place,
            const MakeText& make, bool line_break,
            std::span<const cli::ReadLimit> limits = {}) {
  if (in_place) return RewriteInPlace(std::move(names), *in_place, make, limits);
  return WriteText(names, make, line_break, limits);
}

// The pixels of the PNG read as `bytes`, or nothing where it is refused
// (said here).
std::optional<cli::PngPixels> ReadPng(const std::string& name, std::string_view bytes) {
  try {
    return cli::DecodePng(bytes);
  } catch (const preview::PictureError& error) {
    RefusePicture(name, error.what(), &error);
  } catch (const std::runtime_error& error) {
    RefusePicture(name, error.what());
  }
  return std::nullopt;
}

int RunRepaint(const cli::Repainting& request) {
  const MakeText make = [&request](std::span<const std::string> names,
                                   std::span<const std::string_view> texts)
      -> std::optional<std::string> {
    const std::string_view text = texts[0];
    const std::string_view values = cli::SkipByteOrderMark(text);
    const std::string_view bytes = texts[1];
    // The arrays that the picture repaints: every one, or those named; with
    // --each-array each from a part of its own, one below the other as the
    // preview draws them.
    conversions::ArrayChoice arrays;
    std::vector<conversions::ListedArray> listed;
    std::vector<std::size_t> numbers;
    if (!request.arrays.all()) {
      if (!ChooseArrays(request.arrays, names, texts, values, listed, numbers)) {
        return std::nullopt;
      }
      arrays = conversions::ArrayChoice::Only(numbers);
    }
    const bool each = request.arrays.each && !numbers.empty();
    std::optional<cli::ArraysApart> apart;
    if (each) apart.emplace(values, listed, numbers);
    const std::size_t parts = each ? numbers.size() : 1;
    std::size_t at = 0;  // the part being read
    const auto in_array = [&]() {
      return each ? cli::InArray(values, listed, numbers[at]) : std::string();
    };
    const auto target_of = [&](std::string_view part, const conversions::ArrayChoice& chosen) {
      return preview::RepaintTarget(part, request.layout, request.options, chosen);
    };
    // The picture's header, then the text, whose preview the picture must
    // match in size: a picture of another size is refused by its header,
    // before its pixels are decoded.
    std::vector<cli::ArraysApart::Run<preview::RepaintTarget>> targets;
    cli::Stack stack;
    try {
      const preview::PngHeader header = preview::ReadPngHeader(bytes);
      preview::CheckPngHeader(header, bytes.size());
      std::vector<std::pair<std::size_t, std::size_t>> sizes;
      for (at = 0; at < parts; ++at) {
        targets.push_back(each ? apart->Alone(at, target_of)
                               : cli::ArraysApart::Run<preview::RepaintTarget>{
                                     target_of(values, arrays), true});
        sizes.emplace_back(targets.back().result.width(), targets.back().result.height());
      }
      stack = cli::StackOf(sizes);
      if (!each) {
        targets[0].result.CheckSize(header.width, header.height);
      } else if (header.width != stack.width || header.height != stack.height) {
        throw preview::PictureError(
            "The picture is " + std::to_string(header.width) + " × " +
            std::to_string(header.height) + " pixels, but the previews of the arrays, one below "
            "the other " + std::to_string(cli::kArrayGap) + " rows apart, are " +
            std::to_string(stack.width) + " × " + std::to_string(stack.height) + " pixels.");
      }
    } catch (const preview::PictureError& error) {
      RefusePicture(names[1], error.what(), &error);
      return std::nullopt;
    } catch (const conversions::ConversionError& error) {  // the text's
      RefuseText(names, texts, error, in_array());
      return std::nullopt;
    }
    // The byte-order mark stays, as every byte but the digits does.
    std::string result(text.substr(0, text.size() - values.size()));
    if (!each) {
      const std::optional<preview::Image> picture = ReadPicture(names[1], bytes, request.layout);
      if (!picture) return std::nullopt;
      try {
        result += targets[0].result.Repaint(*picture);
        return result;
      } catch (const preview::PictureError& error) {
        RefusePicture(names[1], error.what(), &error);
      } catch (const conversions::ConversionError& error) {  // a value too narrow
        RefuseText(names, texts, error);
      }
      return std::nullopt;
    }
    const std::optional<cli::PngPixels> png = ReadPng(names[1], bytes);
    if (!png) return std::nullopt;
    // Only the arrays' pictures hold values: a pixel painted beside or
    // between them would be lost.
    for (std::size_t part = 0, y = 0; y < png->height; ++y) {
      while (part + 1 < stack.tops.size() && y >= stack.tops[part + 1]) ++part;
      const preview::RepaintTarget& target = targets[part].result;
      const bool inside = y >= stack.tops[part] && y < stack.tops[part] + target.height();
      for (std::size_t x = inside ? target.width() : 0; x < png->width; ++x) {
        if (!cli::IsTransparent(*png, x, y)) {
          const preview::PictureError outside(
              "The pixel stands beside the arrays' pictures, where no value is drawn, and is "
              "not transparent; leave every pixel there transparent.",
              x, y);
          RefusePicture(names[1], outside.what(), &outside);
          return std::nullopt;
        }
      }
    }
    try {
      result += apart->Join([&](std::size_t i) {
        at = i;
        const preview::RepaintTarget& target = targets[i].result;
        preview::Image picture;
        try {
          picture = cli::ImageOf(cli::PartOf(*png, stack.tops[i], target.width(), target.height()),
                                 request.layout);
        } catch (const preview::PictureError& error) {
          // At its place in the whole picture.
          if (!error.has_pixel()) throw;
          throw preview::PictureError(error.what(), error.x(), error.y() + stack.tops[i]);
        }
        try {
          return cli::ArraysApart::Run<std::string>{target.Repaint(picture), targets[i].whole};
        } catch (const conversions::ConversionError&) {
          if (targets[i].whole) throw;
        }
        // Refused in the array's own bytes: the whole text says where.
        return cli::ArraysApart::Run<std::string>{
            target_of(values, conversions::ArrayChoice::Only({numbers[i]})).Repaint(picture),
            true};
      });
      return result;
    } catch (const preview::PictureError& error) {
      RefusePicture(names[1], error.what(), &error);
    } catch (const conversions::ConversionError& error) {  // a value too narrow
      RefuseText(names, texts, error, in_array());
    }
    return std::nullopt;
  };
  const cli::ReadLimit limits[] = {cli::kWholeText, kPngFile};
  return RunText({request.text, request.image}, request.in_place, make, false, limits);
}

int Run(const cli::Conversion& conversion) {
  if (conversion.command == cli::Command::kConvert || conversion.command == cli::Command::kSplit) {
    const MakeText make = ForArrays(
        conversion.arrays,
        [&conversion](std::string_view text, const conversions::ArrayChoice& arrays) {
          return cli::ConvertArrays(conversion, text, arrays);
        });
    return RunText(conversion.inputs, conversion.in_place, make, true);
  }
  const MakeText make = [&conversion](std::span<const std::string> names,
                                      std::span<const std::string_view> texts)
      -> std::optional<std::string> {
    try {
      return cli::Convert(conversion, texts);
    } catch (const conversions::ConversionError& error) {
      Refuse(cli::DescribeRefusal(names, texts, error.place(), error.what()));
    }
    return std::nullopt;
  };
  return RunText(conversion.inputs, conversion.in_place, make, true);
}

int RunArrays(const cli::ShowArrays& request) {
  const std::string names[] = {request.input};
  if (OutputIsAnInput(std::string(cli::kStandardOutput), names, kElsewhere)) return kFailure;
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs)) return kFailure;
  const std::vector<std::string_view> texts = Views(inputs);
  const std::string_view text = cli::SkipByteOrderMark(texts[0]);
  try {
    return WriteOutput(cli::ArraysText(text, conversions::ListArrays(text)));
  } catch (const conversions::ConversionError& error) {
    RefuseText(names, texts, error);
  }
  return kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0),
                                             argv + argc);
    const cli::Invocation invocation = cli::ParseArguments(args);
    if (const auto* usage = std::get_if<cli::UsageError>(&invocation)) {
      Complain(usage->message);
      const std::string usage_lines = cli::ShortUsage();
      std::fwrite(usage_lines.data(), 1, usage_lines.size(), stderr);
      std::fprintf(stderr, "Try '%.*s --help' for more.\n",
                   static_cast<int>(cli::kProgram.size()), cli::kProgram.data());
      return kUsageError;
    }
    if (std::holds_alternative<cli::ShowHelp>(invocation)) {
      return WriteOutput(cli::HelpText());
    }
    if (std::holds_alternative<cli::ShowLayouts>(invocation)) {
      return WriteOutput(cli::LayoutsText());
    }
    if (std::holds_alternative<cli::ShowVersion>(invocation)) {
      return WriteOutput(std::string(cli::kProgram) + " " + SPRITECONV_VERSION + "\n");
    }
    if (const auto* preview = std::get_if<cli::Preview>(&invocation)) {
      return RunPreview(*preview);
    }
    if (const auto* new_array = std::get_if<cli::NewArray>(&invocation)) {
      return RunNewArray(*new_array);
    }
    if (const auto* repainting = std::get_if<cli::Repainting>(&invocation)) {
      return RunRepaint(*repainting);
    }
    if (const auto* arrays = std::get_if<cli::ShowArrays>(&invocation)) {
      return RunArrays(*arrays);
    }
    return Run(std::get<cli::Conversion>(invocation));
  } catch (const std::bad_alloc&) {
    Complain("not enough memory for the input");
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return kFailure;
}
