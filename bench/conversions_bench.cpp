// Speed and heap use of the three conversions on generated array text of
// 1 KiB to 16 MiB, beside two baselines on the same text: a plain copy, and a
// scan that only finds every "0x" marker (the least any conversion must do).
//
// After the usual Google Benchmark output, prints a table with each
// conversion's time as a multiple of the marker scan and of the copy, the heap
// bytes one conversion allocates per input byte, and how the time grows from
// 1 MiB to 16 MiB, each against its goal. The table uses the median CPU time
// of the repetitions (--benchmark_repetitions=N).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "heap_counter.h"

namespace {

constexpr double kMaxTimesScan = 3.0;     // at 1 MiB and 16 MiB
constexpr double kMaxGrowth = 20.0;       // 16 MiB time / 1 MiB time
constexpr double kMaxHeapPerByte = 3.0;   // heap bytes / input bytes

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

// What a conversion is given: the sprite text and, for the mask conversion,
// the mask text.
struct Input {
  std::string layers;
  std::string mask;
  std::size_t size() const { return layers.size() + mask.size(); }
};

// An array as a sprite tool writes it: a head, then `count` values of
// `digits` hex digits, comma separated, 16 to a line, closed by "};".
std::string ArrayText(std::string_view head, std::size_t count, int digits,
                      unsigned seed) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(head);
  text.reserve(head.size() + count * (digits + 4) + 2);
  unsigned state = seed;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    text += "0x";
    for (int d = 0; d < digits; ++d) text += kHex[(state >> (4 * d + 8)) & 15];
    if (i + 1 < count) text += (i % 16 == 15) ? ",\n  " : ",";
  }
  text += "};\n";
  return text;
}

// How many values of `digits` digits fill about `bytes` bytes of array text.
std::size_t ValuesFor(std::size_t bytes, int digits) {
  const double per_value = 2 + digits + 1 + 3.0 / 16;  // "0x", digits, ",", line breaks
  return static_cast<std::size_t>(static_cast<double>(bytes) / per_value);
}

Input JoinerInput(std::size_t bytes) {
  const std::size_t count = ValuesFor(bytes, 2) & ~std::size_t{1};  // even
  return {ArrayText("layer1[] = {", count, 2, 1), ""};
}

Input PlanesInput(std::size_t bytes) {
  const std::size_t count = ValuesFor(bytes / 2, 4);
  return {ArrayText("layer1[] = {", count, 4, 1) +
              ArrayText("layer2[] = {", count, 4, 2),
          ""};
}

Input MaskInput(std::size_t bytes) {
  const std::size_t count = ValuesFor(bytes / 3, 2);
  return {ArrayText("sprite1[] = {", count, 2, 1) +
              ArrayText("sprite2[] = {", count, 2, 2),
          ArrayText("mask[] = {", count, 2, 3)};
}

std::size_t CountMarkers(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = text.find("0x"); at != std::string_view::npos;
       at = text.find("0x", at + 2)) {
    ++count;
  }
  return count;
}

using Operation = std::function<std::string(const Input&)>;

struct Conversion {
  const char* name;
  Input (*make_input)(std::size_t);
  Operation convert;
};

const Conversion kConversions[] = {
    {"join", JoinerInput,
     [](const Input& in) { return conversions::JoinBytePairs(in.layers); }},
    {"planes", PlanesInput,
     [](const Input& in) { return conversions::InterleavePlanes(in.layers); }},
    {"planes+mask", MaskInput,
     [](const Input& in) {
       return conversions::InterleavePlanes(in.layers, in.mask);
     }},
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
    }
  }
}

// Prints as usual and keeps every run's CPU time and counters for the table.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  struct Result {
    std::vector<double> cpu_ns;  // one per repetition
    double median_ns = -1;       // Google Benchmark's median, when it made one
    double heap_per_byte = -1;
  };

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate &&
                          run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      Result& result = results_[run.run_name.function_name];
      const double ns = run.GetAdjustedCPUTime() /
                        benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      if (median) {
        result.median_ns = ns;
      } else {
        result.cpu_ns.push_back(ns);
      }
      if (auto it = run.counters.find("heap/in"); it != run.counters.end()) {
        result.heap_per_byte = it->second.value;
      }
    }
  }

  // Median CPU time in nanoseconds, or a negative number when not run.
  double Time(const std::string& name) const {
    auto it = results_.find(name);
    if (it == results_.end()) return -1;
    if (it->second.median_ns >= 0) return it->second.median_ns;
    std::vector<double> times = it->second.cpu_ns;
    if (times.empty()) return -1;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  }

  double HeapPerByte(const std::string& name) const {
    auto it = results_.find(name);
    return it == results_.end() ? -1 : it->second.heap_per_byte;
  }

 private:
  std::map<std::string, Result> results_;
};

std::string FormatRatio(double ratio) {
  if (ratio < 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fx", ratio);
  return buffer;
}

std::string FormatTime(double ns) {
  char buffer[32];
  if (ns < 0) return "-";
  if (ns < 1e3) {
    std::snprintf(buffer, sizeof buffer, "%.0f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(buffer, sizeof buffer, "%.1f us", ns / 1e3);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.2f ms", ns / 1e6);
  }
  return buffer;
}

// Prints the table of ratios; returns the number of goals missed.
int PrintGoals(const CollectingReporter& reporter) {
  int missed = 0;
  auto verdict = [&missed](bool applies, double value, double limit) {
    if (!applies || value < 0) return "";
    if (value <= limit) return "  ok";
    ++missed;
    return "  MISSED";
  };

  std::printf("\nConversion times against the baselines (median CPU time)\n");
  std::printf("%-12s %-6s %11s %11s %11s %9s %9s %9s\n", "conversion", "size",
              "convert", "scan", "copy", "x scan", "x copy", "heap/in");
  for (const Conversion& conversion : kConversions) {
    for (const Size& size : kSizes) {
      const double convert = reporter.Time(Name(conversion, "convert", size));
      const double scan = reporter.Time(Name(conversion, "scan", size));
      const double copy = reporter.Time(Name(conversion, "copy", size));
      const double heap = reporter.HeapPerByte(Name(conversion, "convert", size));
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
                  verdict(true, heap, kMaxHeapPerByte));
    }
  }

  std::printf("\nGrowth from 1 MiB to 16 MiB (goal: at most %.0fx)\n", kMaxGrowth);
  for (const Conversion& conversion : kConversions) {
    const double small = reporter.Time(Name(conversion, "convert", kSizes[2]));
    const double large = reporter.Time(Name(conversion, "convert", kSizes[3]));
    if (small <= 0 || large < 0) continue;
    std::printf("%-12s %8.2fx%s\n", conversion.name, large / small,
                verdict(true, large / small, kMaxGrowth));
  }
  std::printf(
      "\nGoals: at 1 MiB and 16 MiB each conversion at most %.0fx the marker "
      "scan; heap at most %.0fx the input; growth as above. %s\n",
      kMaxTimesScan, kMaxHeapPerByte,
      missed == 0 ? "All goals met." : "Some goals MISSED.");
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGoals(reporter);
  return 0;
}
