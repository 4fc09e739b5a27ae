// A Google Benchmark reporter that prints as usual and keeps each
// benchmark's median CPU time (or its real or manual time, where it asked
// for that) and its counters, for a table of ratios at the end of a run.

#ifndef SPRITECONV_BENCH_MEDIAN_REPORTER_H_
#define SPRITECONV_BENCH_MEDIAN_REPORTER_H_

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // Median time in nanoseconds of the benchmark `name` over its
  // repetitions, or a negative number when it did not run.
  double Time(const std::string& name) const;

  // A counter of the benchmark `name`, or a negative number.
  double Counter(const std::string& name, const std::string& counter) const;

 private:
  struct Result {
    std::vector<double> times_ns;  // one per repetition
    double median_ns = -1;       // Google Benchmark's median, when it made one
    std::map<std::string, double> counters;
  };
  std::map<std::string, Result> results_;
};

// Runs the benchmarks registered so far, with the options of the command
// line, through a MedianReporter, then `table` with what it kept. Returns
// main's exit status.
int RunAndTabulate(int argc, char** argv,
                   const std::function<void(const MedianReporter&)>& table);

// "1.2 us", "3.45 ms"; "-" for a negative time.
std::string FormatTime(double ns);

// "2.10x"; "-" for a negative ratio.
std::string FormatRatio(double ratio);

}  // namespace bench

#endif  // SPRITECONV_BENCH_MEDIAN_REPORTER_H_
