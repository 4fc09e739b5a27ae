// spriteconv-cli end to end, beside the conversion alone: for each
// conversion, the built program is started on a 16 MiB file (two files for
// the mask) with its output going to /dev/null, and timed from its start to
// its end; the same conversion is timed in this process on the same text.
//
// The program's time is its CPU time, user and system (from wait4), so that
// other work on the machine disturbs it as little as it disturbs the
// conversion's CPU time; its wall-clock time is shown beside it as
// "wall_ms". The repetitions of all the benchmarks run in a random
// interleaving. After the usual Google Benchmark output, prints a table of
// the program's time as a multiple of the conversion's, against the goal.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conversions/conversions.h"
#include "inputs.h"
#include "median_reporter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::FormatRatio;
using bench::FormatTime;
using bench::Input;

constexpr double kMaxTimesConversion = 1.5;
constexpr std::size_t kBytes = std::size_t{16} << 20;

struct Conversion {
  const char* name;
  Input (*make_input)(std::size_t);
  std::function<std::string(const Input&)> convert;
  std::vector<std::string> command;  // the program's arguments before the files
};

const Conversion kConversions[] = {
    {"join", [](std::size_t bytes) { return bench::JoinerInput(bytes); },
     [](const Input& in) { return conversions::JoinBytePairs(in.layers); },
     {"join"}},
    {"planes", [](std::size_t bytes) { return bench::PlanesInput(bytes); },
     [](const Input& in) { return conversions::InterleavePlanes(in.layers); },
     {"interleave"}},
    {"planes+mask", [](std::size_t bytes) { return bench::MaskInput(bytes); },
     [](const Input& in) { return conversions::InterleavePlanes(in.layers, in.mask); },
     {"interleave"}},
};

std::string Name(const Conversion& conversion, const char* what) {
  return std::string(conversion.name) + "/" + what + "/16MiB";
}

void WriteFile(const fs::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// Runs the program with `args` once; returns false where it did not exit 0.
bool RunProgram(const std::vector<std::string>& args, double& cpu_seconds,
                double& wall_seconds) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The generated files, removed at the end of the run.
struct Files {
  fs::path dir;
  ~Files() {
    std::error_code ignored;
    if (!dir.empty()) fs::remove_all(dir, ignored);
  }
};

void RegisterAll(Files& files) {
  for (const Conversion& conversion : kConversions) {
    auto input = std::make_shared<const Input>(conversion.make_input(kBytes));
    std::vector<std::string> args{SPRITECONV_CLI_PATH};
    args.insert(args.end(), conversion.command.begin(), conversion.command.end());
    const fs::path layers = files.dir / (std::string(conversion.name) + ".h");
    WriteFile(layers, input->layers);
    args.push_back(layers.string());
    if (!input->mask.empty()) {
      const fs::path mask = files.dir / (std::string(conversion.name) + ".mask.h");
      WriteFile(mask, input->mask);
      args.push_back(mask.string());
    }

    const auto convert = conversion.convert;
    benchmark::RegisterBenchmark(Name(conversion, "convert").c_str(),
                                 [input, convert](benchmark::State& state) {
                                   for (auto _ : state) {
                                     std::string result = convert(*input);
                                     benchmark::DoNotOptimize(result.data());
                                     benchmark::ClobberMemory();
                                   }
                                 })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        Name(conversion, "program").c_str(),
        [args](benchmark::State& state) {
          double wall_total = 0;
          for (auto _ : state) {
            double cpu = 0;
            double wall = 0;
            if (!RunProgram(args, cpu, wall)) {
              state.SkipWithError("spriteconv-cli did not exit 0");
              break;
            }
            state.SetIterationTime(cpu);
            wall_total += wall;
          }
          state.counters["wall_ms"] = benchmark::Counter(
              wall_total * 1e3, benchmark::Counter::kAvgIterations);
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

// Prints the table of ratios; returns the number of goals missed.
int PrintGoals(const bench::MedianReporter& reporter) {
  int missed = 0;
  std::printf("\nspriteconv-cli on 16 MiB against the conversion alone (median CPU time)\n");
  std::printf("%-12s %11s %11s %11s %9s\n", "conversion", "program", "wall", "convert",
              "x convert");
  for (const Conversion& conversion : kConversions) {
    const double program = reporter.Time(Name(conversion, "program"));
    const double convert = reporter.Time(Name(conversion, "convert"));
    const double wall_ms = reporter.Counter(Name(conversion, "program"), "wall_ms");
    if (program < 0 || convert <= 0) continue;
    const double ratio = program / convert;
    const bool ok = ratio <= kMaxTimesConversion;
    if (!ok) ++missed;
    std::printf("%-12s %11s %11s %11s %9s  %s\n", conversion.name, FormatTime(program).c_str(),
                FormatTime(wall_ms < 0 ? -1 : wall_ms * 1e6).c_str(),
                FormatTime(convert).c_str(), FormatRatio(ratio).c_str(),
                ok ? "ok" : "MISSED");
  }
  std::printf("\nGoal: the program takes at most %.1fx the conversion. %s\n",
              kMaxTimesConversion, missed == 0 ? "All goals met." : "Some goals MISSED.");
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  Files files;
  std::string pattern = (fs::temp_directory_path() / "spriteconv-cli-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "mkdtemp: %s\n", std::strerror(errno));
    return 1;
  }
  files.dir = pattern;
  RegisterAll(files);
  // The repetitions of the program and of the conversion take turns, so
  // that a busy spell on the machine weighs on both alike, not on one of the
  // two ratios' terms. An argument given later overrides this.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGoals(reporter);
  return 0;
}
