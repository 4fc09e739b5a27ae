// Speed and heap use of the conversions (the three rows, layout conversions
// and splitting) on generated array text of 1 KiB to 16 MiB, beside two
// baselines on the same text: a plain copy, and a scan that only finds every
// "0x" marker (the least any conversion must do). Beside them, on the inputs
// of the three rows, the conversions' scanner alone, walking every token of
// the text, and the byte-at-a-time reference scanner it replaced.
//
// After the usual Google Benchmark output, prints a table with each
// conversion's time as a multiple of the marker scan and of the copy, the heap
// bytes one conversion allocates per input byte, the bytes FindValues' index
// takes a value, and how the time grows from 1 MiB to 16 MiB, each against its
// goal, saying which goals are met. The table uses the median CPU time of the
// repetitions (--benchmark_repetitions=N).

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

constexpr double kMaxTimesScan = 1.0;     // at 1 MiB and 16 MiB
constexpr double kMaxTimesCopy = 10.0;    // at 16 MiB: a stretch goal
constexpr double kMaxGrowth = 20.0;       // 16 MiB time / 1 MiB time
constexpr double kMaxHeapPerByte = 1.5;   // heap bytes / input bytes
// Layout conversions and splitting, result included.
constexpr double kMaxHeapPerByteLayouts = 3.0;
constexpr double kMaxIndexBytesPerValue = 8.0;  // FindValues' index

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
  // Where the heap is an index of values: how many values the input holds.
  std::size_t (*count_values)(const Input&) = nullptr;
  // Whether its text is of "0x" values, which the marker scan finds; the
  // time goal against that scan holds for those alone.
  bool hex_text = true;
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
     kMaxHeapPerByteLayouts,
     [](const Input& in) { return conversions::FindValues(in.layers).size(); }},
    // The same values as assembler source: read line by line.
    {"asm nes>gb", [](std::size_t bytes) { return bench::AssemblerTilesInput(bytes); },
     [](const Input& in) { return ConvertLayout(in, "nes", "gb"); },
     kMaxHeapPerByteLayouts, nullptr, false},
    {"asm Find", [](std::size_t bytes) { return bench::AssemblerTilesInput(bytes); },
     [](const Input& in) {
       return std::string(conversions::FindValues(in.layers).empty() ? "" : "0x");
     },
     kMaxHeapPerByteLayouts,
     [](const Input& in) { return conversions::FindValues(in.layers).size(); }, false},
};

// An assembler text of 16 MiB converts in at most this many times the time
// of the same values in C.
constexpr double kMaxAssemblerTimesC = 2.0;
// Conversions of assembler text, and their C counterparts.
constexpr std::pair<const char*, const char*> kAssemblerPairs[] = {
    {"asm nes>gb", "nes>gb"}, {"asm Find", "FindValues"}};

void RunConversion(benchmark::State& state, const Input& input,
                   const Conversion& conversion) {
  const Operation& convert = conversion.convert;
  // One conversion outside the timing, to count its heap bytes.
  const std::size_t before = bench::HeapBytesAllocated();
  {
    const std::string result = convert(input);
    benchmark::DoNotOptimize(result.data());
  }
  const std::size_t heap = bench::HeapBytesAllocated() - before;
  if (conversion.count_values) {
    const std::size_t values = conversion.count_values(input);
    if (values > 0) {
      state.counters["heap/value"] = static_cast<double>(heap) / static_cast<double>(values);
    }
  }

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
      benchmark::RegisterBenchmark(
          Name(conversion, "convert", size).c_str(),
          [input, &conversion](benchmark::State& state) {
            RunConversion(state, *input, conversion);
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

// Prints the table of ratios, each against its goal; returns the number of
// goals missed.
int PrintGoals(const bench::MedianReporter& reporter) {
  int missed = 0;
  int stretch_missed = 0;
  // "ok" or "MISSED" where the goal applies to the figure, else nothing.
  const auto verdict = [](int& count, bool applies, double value, double limit) {
    if (!applies || value < 0) return "";
    if (value <= limit) return "ok";
    ++count;
    return "MISSED";
  };

  const auto time = [&reporter](const Conversion& conversion, const char* what,
                                const Size& size) {
    return reporter.Time(Name(conversion, what, size));
  };

  std::printf(
      "\nConversion times against the baselines (median CPU time), and the goals:\n"
      "  time:    at most %.1fx the marker scan, at 1 MiB and 16 MiB\n"
      "  heap:    at most %.1fx the input (%.1fx for layouts and split, result included)\n"
      "  stretch: at most %.0fx a copy, at 16 MiB\n",
      kMaxTimesScan, kMaxHeapPerByte, kMaxHeapPerByteLayouts, kMaxTimesCopy);
  std::printf("%-12s %-6s %11s %11s %11s %9s %9s %9s  %-6s %-6s %-7s\n", "conversion",
              "size", "convert", "scan", "copy", "x scan", "x copy", "heap/in", "time",
              "heap", "stretch");
  for (const Conversion& conversion : kConversions) {
    for (const Size& size : kSizes) {
      const double convert = time(conversion, "convert", size);
      const double scan = time(conversion, "scan", size);
      const double copy = time(conversion, "copy", size);
      const double heap = reporter.Counter(Name(conversion, "convert", size), "heap/in");
      if (convert < 0) continue;
      const bool large = size.bytes >= (std::size_t{1} << 20) && conversion.hex_text;
      const bool largest = size.bytes == kSizes[std::size(kSizes) - 1].bytes;
      const double times_scan = scan > 0 ? convert / scan : -1;
      const double times_copy = copy > 0 ? convert / copy : -1;
      const char* time_verdict = verdict(missed, large, times_scan, kMaxTimesScan);
      const char* heap_verdict = verdict(missed, true, heap, conversion.max_heap_per_byte);
      const char* stretch_verdict = verdict(stretch_missed, largest, times_copy, kMaxTimesCopy);
      std::printf("%-12s %-6s %11s %11s %11s %9s %9s %9.2f  %-6s %-6s %-7s\n",
                  conversion.name, size.label, FormatTime(convert).c_str(),
                  FormatTime(scan).c_str(), FormatTime(copy).c_str(),
                  FormatRatio(times_scan).c_str(), FormatRatio(times_copy).c_str(), heap,
                  time_verdict, heap_verdict, stretch_verdict);
    }
  }

  std::printf("\nFindValues' index of values (goal: at most %.0f bytes a value)\n",
              kMaxIndexBytesPerValue);
  for (const Conversion& conversion : kConversions) {
    if (!conversion.count_values) continue;
    for (const Size& size : kSizes) {
      const double per_value =
          reporter.Counter(Name(conversion, "convert", size), "heap/value");
      if (per_value < 0) continue;
      std::printf("%-12s %-6s %6.2f bytes a value  %s\n", conversion.name, size.label,
                  per_value, verdict(missed, true, per_value, kMaxIndexBytesPerValue));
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

  std::printf("\nAssembler text against the same values in C (goal: at most %.1fx)\n",
              kMaxAssemblerTimesC);
  for (const auto& [assembler, c] : kAssemblerPairs) {
    for (const Size& size : kSizes) {
      if (size.bytes < (std::size_t{1} << 20)) continue;
      const double a = reporter.Time(std::string(assembler) + "/convert/" + size.label);
      const double b = reporter.Time(std::string(c) + "/convert/" + size.label);
      if (a < 0 || b <= 0) continue;
      const bool largest = size.bytes == kSizes[std::size(kSizes) - 1].bytes;
      std::printf("%-12s %-6s %11s %11s %9s  %s\n", assembler, size.label, FormatTime(a).c_str(),
                  FormatTime(b).c_str(), FormatRatio(a / b).c_str(),
                  verdict(missed, largest, a / b, kMaxAssemblerTimesC));
    }
  }

  std::printf("\nGrowth from 1 MiB to 16 MiB (goal: at most %.0fx)\n", kMaxGrowth);
  for (const Conversion& conversion : kConversions) {
    const double small = time(conversion, "convert", kSizes[2]);
    const double large = time(conversion, "convert", kSizes[3]);
    if (small <= 0 || large < 0) continue;
    std::printf("%-12s %8.2fx  %s\n", conversion.name, large / small,
                verdict(missed, true, large / small, kMaxGrowth));
  }
  std::printf("\n%s %s\n",
              missed == 0 ? "All goals met." : "Some goals MISSED.",
              stretch_missed == 0 ? "The stretch goal met." : "The stretch goal missed.");
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  return bench::RunAndTabulate(argc, argv, [](const bench::MedianReporter& reporter) {
    PrintGoals(reporter);
  });
}
