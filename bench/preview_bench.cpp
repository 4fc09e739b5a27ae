// Speed and heap use of the preview's Draw on generated tile text of 1 MiB
// and 16 MiB: in a tiled layout (NES tiles, drawn 16 to a row) and in the
// shorthand of two planes taken in turn, which draws strips in a column.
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

void RegisterAll() {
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
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintTable(reporter);
  return 0;
}
