// Speed and heap use of the conversions (the three rows, layout conversions
// and splitting) on generated array text of 1 KiB to 16 MiB, beside two
// baselines on the same text: a plain copy, and a scan that only finds every
// "0x" marker (the least any conversion must do). Beside them, on the inputs
// of the three rows, the conversions' scanner alone, walking every token of
// the text, and the byte-at-a-time reference scanner it replaced.
//
// After the usual Google Benchmark output, prints a table with each
// conversion's time as a multiple of the marker scan and of the copy, the heap
// bytes one conversion allocates per input byte, and how the time grows from
// 1 MiB to 16 MiB, each against its goal. The table uses the median CPU time
// of the repetitions (--benchmark_repetitions=N).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "layouts/layouts.h"
#include "heap_counter.h"
#include "inputs.h"
#include "median_reporter.h"
#include "reference_scanner.h"
#include "scanner.h"

namespace {

using bench::FormatRatio;
using bench::FormatTime;
using bench::Input;

constexpr double kMaxTimesScan = 3.0;     // at 1 MiB and 16 MiB
constexpr double kMaxGrowth = 20.0;       // 16 MiB time / 1 MiB time
constexpr double kMaxHeapPerByte = 1.5;   // heap bytes / input bytes
// Layout conversions and splitting, result included.
constexpr double kMaxHeapPerByteLayouts = 3.0;

struct Size {
  std::size_t bytes;
  const char* label;
};
constexpr Size kSizes[] = {
    {std::size_t{1} << 10, "1KiB"},
    {std::size_t{64} << 10, "64KiB"},
    {std::size_t{1} << 20, "1MiB"},
    {std::size_t{16} << 20, "16MiB"},
};

std::size_t CountMarkers(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("0x"); at != std::string_view::npos;
       at = text.find("0x", at + 2)) {
    ++count;
  }
  return count;
}

// Walks every token of `text` and adds up their lengths, so that nothing of
// the walk can be left out.
template <typename Scanner>
std::size_t WalkTokens(std::string_view text) {
  using conversions::scan::Token;
  Scanner scanner(text);
  std::size_t bytes = 0;
  for (Token t = scanner.Next(); t.kind != Token::kEnd; t = scanner.Next()) {
    bytes += t.end - t.begin;
  }
  return bytes;
}

using Operation = std::function<std::string(const Input&)>;

struct Conversion {
  const char* name;
  Input (*make_input)(std::size_t);
  Operation convert;
  double max_heap_per_byte = kMaxHeapPerByte;
};

std::string ConvertLayout(const Input& in, std::string_view from, std::string_view to) {
  return layouts::Convert(in.layers, layouts::Parse(from), layouts::Parse(to));
}

const Conversion kConversions[] = {
    {"join", [](std::size_t bytes) { return bench::JoinerInput(bytes); },
     [](const Input& in) { return conversions::JoinBytePairs(in.layers); }},
    {"planes", [](std::size_t bytes) { return bench::PlanesInput(bytes); },
     [](const Input& in) { return conversions::InterleavePlanes(in.layers); }},
    {"planes+mask", [](std::size_t bytes) { return bench::MaskInput(bytes); },
     [](const Input& in) {
       return conversions::InterleavePlanes(in.layers, in.mask);
     }},
    {"nes>gb", [](std::size_t bytes) { return bench::TilesInput(bytes); },
     [](const Input& in) { return ConvertLayout(in, "nes", "gb"); },
     kMaxHeapPerByteLayouts},
    {"snes4>sms4", [](std::size_t bytes) { return bench::TilesInput(bytes); },
     [](const Input& in) { return ConvertLayout(in, "snes4", "sms4"); },
     kMaxHeapPerByteLayouts},
    {"split", [](std::size_t bytes) { return bench::WordsInput(bytes); },
     [](const Input& in) { return layouts::Split(in.layers); },
     kMaxHeapPerByteLayouts},
    // No conversion: the index of values that layouts and split build on,
    // alone, to tell its share of their time and heap.
    {"FindValues", [](std::size_t bytes) { return bench::TilesInput(bytes); },
     [](const Input& in) {
       return std::string(conversions::FindValues(in.layers).empty() ? "" : "0x");
     },
     kMaxHeapPerByteLayouts},
};

void RunConversion(benchmark::State& state, const Input& input,
                   const Operation& convert) {
  // One conversion outside the timing, to count its heap bytes.
  const std::size_t before = bench::HeapBytesAllocated();
  {
    const std::string result = convert(input);
    benchmark::DoNotOptimize(result.data());
  }
  const std::size_t heap = bench::HeapBytesAllocated() - before;

  for (auto _ : state) {
    std::string result = convert(input);
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
  state.counters["heap/in"] =
      static_cast<double>(heap) / static_cast<double>(input.size());
}

void RunCopy(benchmark::State& state, const Input& input) {
  for (auto _ : state) {
    std::string layers = input.layers;
    std::string mask = input.mask;
    benchmark::DoNotOptimize(layers.data());
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void RunScan(benchmark::State& state, const Input& input) {
  for (auto _ : state) {
    std::size_t markers = CountMarkers(input.layers) + CountMarkers(input.mask);
    benchmark::DoNotOptimize(markers);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

template <typename Scanner>
void RunScanner(benchmark::State& state, const Input& input) {
  for (auto _ : state) {
    std::size_t bytes = WalkTokens<Scanner>(input.layers) + WalkTokens<Scanner>(input.mask);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

std::string Name(const Conversion& conversion, const char* what,
                 const Size& size) {
  return std::string(conversion.name) + "/" + what + "/" + size.label;
}

void RegisterAll() {
  for (const Conversion& conversion : kConversions) {
    for (const Size& size : kSizes) {
      auto input = std::make_shared<const Input>(conversion.make_input(size.bytes));
      const Operation convert = conversion.convert;
      benchmark::RegisterBenchmark(
          Name(conversion, "convert", size).c_str(),
          [input, convert](benchmark::State& state) {
            RunConversion(state, *input, convert);
          })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          Name(conversion, "scan", size).c_str(),
          [input](benchmark::State& state) { RunScan(state, *input); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          Name(conversion, "copy", size).c_str(),
          [input](benchmark::State& state) { RunCopy(state, *input); })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          Name(conversion, "scanner", size).c_str(),
          [input](benchmark::State& state) {
            RunScanner<conversions::scan::Scanner>(state, *input);
          })
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(
          Name(conversion, "reference_scanner", size).c_str(),
          [input](benchmark::State& state) {
            RunScanner<conversions::scan::ReferenceScanner>(state, *input);
          })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

// Prints the table of ratios; returns the number of goals missed.
int PrintGoals(const bench::MedianReporter& reporter) {
  int missed = 0;
  auto verdict = [&missed](bool applies, double value, double limit) {
    if (!applies || value < 0) return "";
    if (value <= limit) return "  ok";
    ++missed;
    return "  MISSED";
  };

  const auto time = [&reporter](const Conversion& conversion, const char* what,
                                const Size& size) {
    return reporter.Time(Name(conversion, what, size));
  };

  std::printf("\nConversion times against the baselines (median CPU time)\n");
  std::printf("%-12s %-6s %11s %11s %11s %9s %9s %9s\n", "conversion", "size",
              "convert", "scan", "copy", "x scan", "x copy", "heap/in");
  for (const Conversion& conversion : kConversions) {
    for (const Size& size : kSizes) {
      const double convert = time(conversion, "convert", size);
      const double scan = time(conversion, "scan", size);
      const double copy = time(conversion, "copy", size);
      const double heap = reporter.Counter(Name(conversion, "convert", size), "heap/in");
      if (convert < 0) continue;
      const bool large = size.bytes >= (std::size_t{1} << 20);
      const double times_scan = scan > 0 ? convert / scan : -1;
      const double times_copy = copy > 0 ? convert / copy : -1;
      std::printf("%-12s %-6s %11s %11s %11s %9s %9s %9.2f%s%s\n",
                  conversion.name, size.label, FormatTime(convert).c_str(),
                  FormatTime(scan).c_str(), FormatTime(copy).c_str(),
                  FormatRatio(times_scan).c_str(),
                  FormatRatio(times_copy).c_str(), heap,
                  verdict(large, times_scan, kMaxTimesScan),
                  verdict(true, heap, conversion.max_heap_per_byte));
    }
  }

  std::printf("\nThe scanner alone, walking every token of the same text\n");
  std::printf("%-12s %-6s %11s %11s %11s %11s %9s %9s\n", "input", "size",
              "scanner", "reference", "scan", "copy", "x scan", "x ref");
  for (const Conversion& conversion : kConversions) {
    for (const Size& size : kSizes) {
      const double scanner = time(conversion, "scanner", size);
      const double reference = time(conversion, "reference_scanner", size);
      const double scan = time(conversion, "scan", size);
      if (scanner < 0) continue;
      std::printf("%-12s %-6s %11s %11s %11s %11s %9s %9s\n", conversion.name,
                  size.label, FormatTime(scanner).c_str(),
                  FormatTime(reference).c_str(), FormatTime(scan).c_str(),
                  FormatTime(time(conversion, "copy", size)).c_str(),
                  FormatRatio(scan > 0 ? scanner / scan : -1).c_str(),
                  FormatRatio(reference > 0 ? scanner / reference : -1).c_str());
    }
  }

  std::printf("\nGrowth from 1 MiB to 16 MiB (goal: at most %.0fx)\n", kMaxGrowth);
  for (const Conversion& conversion : kConversions) {
    const double small = time(conversion, "convert", kSizes[2]);
    const double large = time(conversion, "convert", kSizes[3]);
    if (small <= 0 || large < 0) continue;
    std::printf("%-12s %8.2fx%s\n", conversion.name, large / small,
                verdict(true, large / small, kMaxGrowth));
  }
  std::printf(
      "\nGoals: at 1 MiB and 16 MiB each conversion at most %.0fx the marker "
      "scan; heap at most %.1fx the input (%.1fx for layouts and split, "
      "result included); growth as above. %s\n",
      kMaxTimesScan, kMaxHeapPerByte, kMaxHeapPerByteLayouts,
      missed == 0 ? "All goals met." : "Some goals MISSED.");
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return bench::RunAndTabulate(argc, argv, [](const bench::MedianReporter& reporter) {
    PrintGoals(reporter);
  });
}
