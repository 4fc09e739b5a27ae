// spriteconv-cli: runs the sprite data conversions, draws a preview, or
// writes a picture back into values, on files or standard input, and writes
// the result to standard output (or a preview's PNG to its file).

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// Reads whole inputs, "-" being standard input. Complains and returns false
// when one can't be read.
bool Read(std::span<const std::string> names, std::vector<cli::InputText>& texts) {
  const std::optional<std::string> failure = cli::ReadInputs(names, texts);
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
  preview::Image image;
  try {
    image = preview::Draw(cli::SkipByteOrderMark(inputs[0].view()), request.layout,
                          request.options);
  } catch (const preview::PreviewError& error) {
    const std::string_view texts[] = {inputs[0].view()};
    Refuse(cli::DescribeRefusal(names, texts, error.place(), error.what()));
    return kFailure;
  }
  if (request.png.empty()) {
    return WriteOutput(cli::DrawText(
        image, ColourTerminal() ? cli::TextStyle::kColours : cli::TextStyle::kPlain));
  }
  std::string png;
  try {
    png = cli::EncodePng(image, request.scale);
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
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs)) return kFailure;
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

int RunRepaint(const cli::Repainting& request) {
  const std::string names[] = {request.text, request.image};
  if (OutputIsAnInput(std::string(cli::kStandardOutput), names, kElsewhereOrInPlace)) {
    return kFailure;
  }
  std::vector<cli::InputText> inputs;
  if (!Read(names, inputs)) return kFailure;
  const std::optional<preview::Image> picture =
      ReadPicture(request.image, inputs[1].view(), request.layout);
  if (!picture) return kFailure;
  const std::string_view text = inputs[0].view();
  const std::string_view values = cli::SkipByteOrderMark(text);
  std::string result;
  try {
    // The byte-order mark stays, as every byte but the digits does.
    result = std::string(text.substr(0, text.size() - values.size()));
    result += preview::Repaint(values, *picture, request.layout, request.options);
  } catch (const preview::PictureError& error) {
    RefusePicture(request.image, error.what(), &error);
    return kFailure;
  } catch (const conversions::ConversionError& error) {  // the text's
    const std::string_view texts[] = {text};
    Refuse(cli::DescribeRefusal(names, texts, error.place(), error.what()));
    return kFailure;
  }
  return WriteOutput(result);
}

int Run(const cli::Conversion& conversion) {
  if (OutputIsAnInput(std::string(cli::kStandardOutput), conversion.inputs, kElsewhereOrInPlace)) {
    return kFailure;
  }
  std::vector<cli::InputText> inputs;
  if (!Read(conversion.inputs, inputs)) return kFailure;
  std::vector<std::string_view> texts;
  for (const cli::InputText& input : inputs) texts.push_back(input.view());
  std::string result;
  try {
    result = cli::Convert(conversion, texts);
  } catch (const conversions::ConversionError& error) {
    Refuse(cli::DescribeRefusal(conversion.inputs, texts, error.place(), error.what()));
    return kFailure;
  }
  return WriteOutput(result, cli::LineBreakAfter(result));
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
    return Run(std::get<cli::Conversion>(invocation));
  } catch (const std::bad_alloc&) {
    Complain("not enough memory for the input");
  } catch (const std::exception& error) {
    Complain(error.what());
  }
  return kFailure;
}
