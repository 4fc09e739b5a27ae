/*
 * Collects results as Google Benchmark reports them. ReportRuns prints through the console
 * reporter, then files each error-free iteration run or median aggregate under its function name,
 * keeping times in nanoseconds and counter values. Time and Counter read these back after the run,
 * giving -1 for anything absent. RunAndTabulate runs every benchmark through one reporter and then
 * passes it to the table.
 */
#include "median_reporter.h"

#include <algorithm>
#include <cstdio>

namespace bench {

void MedianReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.error_occurred) continue;
    const bool median =
        run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    // Other aggregates, such as mean or stddev, are skipped so they never mix into the
    // per-repetition times.
    if (run.run_type != Run::RT_Iteration && !median) continue;
    Result& result = results_[run.run_name.function_name];
    // CPU time, unless the benchmark asked for real or manual time.
    const double time = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime()
                                                       : run.GetAdjustedRealTime();
    // Converts from the run's unit to nanoseconds: 2.5 in milliseconds, multiplier 1e3, gives 2.5
    // / 1e3 * 1e9 = 2.5e6 ns.
    const double ns = time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    if (median) {
      result.median_ns = ns;
    } else {
      result.times_ns.push_back(ns);
    }
    // A later run overwrites an earlier run's value, so the last one reported wins.
    for (const auto& [counter, value] : run.counters) {
      result.counters[counter] = value.value;
    }
  }
}

double MedianReporter::Time(const std::string& name) const {
  auto it = results_.find(name);
  if (it == results_.end()) return -1;
  // Google Benchmark's own median comes first; without it, the median of the kept repetitions is
  // computed here.
  if (it->second.median_ns >= 0) return it->second.median_ns;
  std::vector<double> times = it->second.times_ns;
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  // An even count averages the two middle values: 3, 5, 8, 10 give (5 + 8) / 2 = 6.5.
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

double MedianReporter::Counter(const std::string& name,
                               const std::string& counter) const {
  auto it = results_.find(name);
  if (it == results_.end()) return -1;
  auto value = it->second.counters.find(counter);
  return value == it->second.counters.end() ? -1 : value->second;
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

std::string FormatRatio(double ratio) {
  if (ratio < 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2fx", ratio);
  return buffer;
}

int RunAndTabulate(int argc, char** argv,
                   const std::function<void(const MedianReporter&)>& table) {
  // Initialize removes the flags it knows, so anything left over is unrecognized and ends the run
  // with status 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  table(reporter);
  return 0;
}

}  // namespace bench
