// Speed and heap use of the preview's Draw on generated tile text of 1 MiB
// and 16 MiB: in a tiled layout (NES tiles, drawn 16 to a row) and in the
// shorthand of two planes taken in turn, which draws strips in a column.
// Then the way back on a picture of 4096 x 4096 pixels in Game Boy tiles:
// Draw, Repaint of the text from the picture with a pixel in 64 changed,
// Encode and NewData, against the goal that repainting takes at most 3x the
// drawing.
//
// After the usual Google Benchmark output, prints a table of each drawing's
// time, its time per pixel and the heap bytes one drawing allocates per input
// byte (the image included), from the median CPU time of the repetitions
// (--benchmark_repetitions=N).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "heap_counter.h"
#include "inputs.h"
#include "layouts/layouts.h"
#include "median_reporter.h"
#include "preview/preview.h"

namespace {

struct Size {
  std::size_t bytes;
  const char* label;
};
constexpr Size kSizes[] = {
    {std::size_t{1} << 20, "1MiB"},
    {std::size_t{16} << 20, "16MiB"},
};

constexpr std::string_view kLayouts[] = {"nes", "0,1"};
constexpr double kMaxRepaintTimesDraw = 3.0;

std::string Name(std::string_view layout, const Size& size) {
  return "Draw/" + std::string(layout) + "/" + size.label;
}

void RunDraw(benchmark::State& state, const std::string& text, const layouts::Layout& layout) {
  // One drawing outside the timing, to count its heap bytes and pixels.
  const std::size_t before = bench::HeapBytesAllocated();
  std::size_t pixels = 0;
  {
    const preview::Image image = preview::Draw(text, layout);
    pixels = image.pixels.size();
  }
  const std::size_t heap = bench::HeapBytesAllocated() - before;

  for (auto _ : state) {
    preview::Image image = preview::Draw(text, layout);
    benchmark::DoNotOptimize(image.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["heap/in"] = static_cast<double>(heap) / static_cast<double>(text.size());
}

// Text of `count` byte values as a tile exporter writes them: 16 a line, a
// comment over every tile of 16.
std::string TileText(std::size_t count) {
  std::string text = "const unsigned char tiles[] = {\n";
  text.reserve(count * 6 + count / 16 * 20);
  unsigned state = 1;
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 16 == 0) text += "  /* tile */ ";
    state = state * 1103515245u + 12345u;
    text += "0x";
    text += kHex[(state >> 12) & 15];
    text += kHex[(state >> 20) & 15];
    text += i % 16 == 15 ? ",\n" : ",";
  }
  return text + "};\n";
}

// The picture: 512 x 512 Game Boy tiles.
constexpr int kSide = 4096;
const preview::Options kPictureOptions = {.width = kSide / 8};

struct PictureInput {
  std::string text;
  preview::Image picture;  // the text's preview, a pixel in 64 changed
};

const PictureInput& Picture() {
  static const PictureInput input = [] {
    PictureInput made;
    made.text = TileText(std::size_t{kSide} * kSide / 4);
    made.picture = preview::Draw(made.text, layouts::Parse("gb"), kPictureOptions);
    for (std::size_t i = 0; i < made.picture.pixels.size(); i += 64) {
      made.picture.pixels[i] = static_cast<preview::Pixel>(3 - made.picture.pixels[i]);
    }
    return made;
  }();
  return input;
}

constexpr std::string_view kPictureSteps[] = {"Draw", "Repaint", "Encode", "NewData"};

void RunPictureStep(benchmark::State& state, std::string_view step) {
  const PictureInput& in = Picture();
  const layouts::Layout gb = layouts::Parse("gb");
  for (auto _ : state) {
    if (step == "Draw") {
      preview::Image image = preview::Draw(in.text, gb, kPictureOptions);
      benchmark::DoNotOptimize(image.pixels.data());
    } else if (step == "Repaint") {
      std::string text = preview::Repaint(in.text, in.picture, gb, kPictureOptions);
      benchmark::DoNotOptimize(text.data());
    } else if (step == "Encode") {
      std::vector<std::uint64_t> values = preview::Encode(in.picture, gb, kPictureOptions);
      benchmark::DoNotOptimize(values.data());
    } else {
      std::string text = preview::NewData(in.picture, gb, kPictureOptions, "tiles");
      benchmark::DoNotOptimize(text.data());
    }
    benchmark::ClobberMemory();
  }
}

std::string PictureName(std::string_view step) {
  return "Picture4096/" + std::string(step);
}

void RegisterAll() {
  for (const std::string_view step : kPictureSteps) {
    benchmark::RegisterBenchmark(PictureName(step).c_str(),
                                 [step](benchmark::State& state) { RunPictureStep(state, step); })
        ->Unit(benchmark::kMillisecond);
  }
  for (const Size& size : kSizes) {
    auto text = std::make_shared<const std::string>(bench::TilesInput(size.bytes).layers);
    for (const std::string_view name : kLayouts) {
      const layouts::Layout layout = layouts::Parse(name);
      benchmark::RegisterBenchmark(
          Name(name, size).c_str(),
          [text, layout](benchmark::State& state) { RunDraw(state, *text, layout); })
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void PrintTable(const bench::MedianReporter& reporter) {
  std::printf("\nThe preview's Draw (median CPU time)\n");
  std::printf("%-8s %-6s %11s %11s %10s %9s\n", "layout", "size", "draw", "pixels",
              "ns/pixel", "heap/in");
  for (const Size& size : kSizes) {
    for (const std::string_view layout : kLayouts) {
      const std::string name = Name(layout, size);
      const double time = reporter.Time(name);
      if (time < 0) continue;
      const double pixels = reporter.Counter(name, "pixels");
      std::printf("%-8s %-6s %11s %11.0f %10.2f %9.2f\n", std::string(layout).c_str(),
                  size.label, bench::FormatTime(time).c_str(), pixels, time / pixels,
                  reporter.Counter(name, "heap/in"));
    }
  }

  const double draw = reporter.Time(PictureName("Draw"));
  if (draw < 0) return;
  std::printf("\nA picture of %d x %d pixels in gb tiles, %.1f MiB of text (median CPU time)\n",
              kSide, kSide, static_cast<double>(Picture().text.size()) / (1 << 20));
  std::printf("%-8s %11s %10s %9s\n", "step", "time", "ns/pixel", "x draw");
  for (const std::string_view step : kPictureSteps) {
    const double time = reporter.Time(PictureName(step));
    if (time < 0) continue;
    std::printf("%-8s %11s %10.2f %9s%s\n", std::string(step).c_str(),
                bench::FormatTime(time).c_str(), time / (double{kSide} * kSide),
                bench::FormatRatio(time / draw).c_str(),
                step != "Repaint" ? "" : time <= kMaxRepaintTimesDraw * draw ? "  ok" : "  MISSED");
  }
  std::printf("\nGoal: repainting takes at most %.0fx the drawing of the same picture.\n",
              kMaxRepaintTimesDraw);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return bench::RunAndTabulate(argc, argv, [](const bench::MedianReporter& reporter) {
    PrintTable(reporter);
  });
}
