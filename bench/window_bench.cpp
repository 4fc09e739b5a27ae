// Times a click of each "go" button, from the press to Text7 holding the
// result and showing it, beside the time Text7 alone needs to take and show
// the same text (emptied first, as a click does, then setText and a repaint),
// for inputs of 100 KiB and 1 MiB. The difference is what the click adds:
// reading the fields and converting. Runs without a display, on Qt's
// offscreen platform unless QT_QPA_PLATFORM names another.
//
// After the usual Google Benchmark output, prints a table of each click's
// time as a multiple of the bare display, against the goal.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string>

#include "conversions/conversions.h"
#include "inputs.h"
#include "median_reporter.h"
#include "window/form1.h"

namespace {

constexpr double kMaxTimesDisplay = 1.5;

struct Size {
  std::size_t bytes;
  const char* label;
};
constexpr Size kSizes[] = {
    {std::size_t{100} << 10, "100KiB"},
    {std::size_t{1} << 20, "1MiB"},
};

struct Row {
  const char* button;
  const char* field;
  const char* mask_field;  // null where the row has none
  bench::Input (*make_input)(std::size_t, bool);
  std::string (*convert)(const bench::Input&);
};

const Row kRows[] = {
    {"Command1", "Text1", nullptr, bench::JoinerInput,
     [](const bench::Input& in) { return conversions::JoinBytePairs(in.layers); }},
    {"Command2", "Text2", nullptr, bench::PlanesInput,
     [](const bench::Input& in) { return conversions::InterleavePlanes(in.layers); }},
    {"Command3", "Text4", "Text5", bench::MaskInput,
     [](const bench::Input& in) {
       return conversions::InterleavePlanes(in.layers, in.mask);
     }},
};

Form1* form = nullptr;

template <typename Widget>
Widget* Child(const char* name) {
  auto* widget = form->findChild<Widget*>(QString::fromLatin1(name));
  if (widget == nullptr) {
    std::fprintf(stderr, "Form1 has no %s\n", name);
    std::exit(1);
  }
  return widget;
}

// Lets the window handle what the last round left queued (paints of the
// button), outside the timing, as the event loop would between two clicks.
void Settle(benchmark::State& state) {
  state.PauseTiming();
  QCoreApplication::processEvents();
  state.ResumeTiming();
}

void RunClick(benchmark::State& state, const Row& row, const bench::Input& input,
              const QString& expected) {
  Child<QLineEdit>(row.field)->setText(QString::fromStdString(input.layers));
  if (row.mask_field != nullptr) {
    Child<QLineEdit>(row.mask_field)->setText(QString::fromStdString(input.mask));
  }
  auto* button = Child<QPushButton>(row.button);
  auto* result = Child<QLineEdit>("Text7");
  QCoreApplication::processEvents();
  for (auto _ : state) {
    QTest::mouseClick(button, Qt::LeftButton);
    result->repaint();
    Settle(state);
  }
  if (result->text() != expected) state.SkipWithError("Text7 does not hold the result");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void RunDisplay(benchmark::State& state, const QString& text) {
  auto* result = Child<QLineEdit>("Text7");
  QCoreApplication::processEvents();
  for (auto _ : state) {
    result->setText(QString());
    result->setText(text);
    result->repaint();
    Settle(state);
  }
}

std::string Name(const Row& row, const char* what, const Size& size) {
  return std::string(row.button) + "/" + what + "/" + size.label;
}

void RegisterAll() {
  for (const Row& row : kRows) {
    for (const Size& size : kSizes) {
      auto input = std::make_shared<const bench::Input>(row.make_input(size.bytes, true));
      auto expected = std::make_shared<const QString>(
          QString::fromStdString(row.convert(*input)));
      benchmark::RegisterBenchmark(
          Name(row, "click", size).c_str(),
          [&row, input, expected](benchmark::State& state) {
            RunClick(state, row, *input, *expected);
          })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(
          Name(row, "display", size).c_str(),
          [expected](benchmark::State& state) { RunDisplay(state, *expected); })
          ->Unit(benchmark::kMillisecond);
    }
  }
}

void PrintGoals(const bench::MedianReporter& reporter) {
  int missed = 0;
  std::printf("\nClick against bare display of the result (median CPU time)\n");
  std::printf("%-9s %-7s %11s %11s %10s\n", "button", "input", "click",
              "display", "x display");
  for (const Row& row : kRows) {
    for (const Size& size : kSizes) {
      const double click = reporter.Time(Name(row, "click", size));
      const double display = reporter.Time(Name(row, "display", size));
      if (click < 0 || display <= 0) continue;
      const double ratio = click / display;
      const bool met = ratio <= kMaxTimesDisplay;
      missed += !met;
      std::printf("%-9s %-7s %11s %11s %10s  %s\n", row.button, size.label,
                  bench::FormatTime(click).c_str(),
                  bench::FormatTime(display).c_str(),
                  bench::FormatRatio(ratio).c_str(), met ? "ok" : "MISSED");
    }
  }
  std::printf("\nGoal: a click takes at most %.1fx the bare display. %s\n",
              kMaxTimesDisplay, missed == 0 ? "Met." : "MISSED.");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Form1 window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "The window did not show.\n");
    return 1;
  }
  form = &window;

  RegisterAll();
  bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  PrintGoals(reporter);
  return 0;
}
