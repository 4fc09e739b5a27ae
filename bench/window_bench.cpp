// Times, for each row of the window and inputs of 100 KiB and 1 MiB of
// array text as an editor holds it (16 values to a line):
//   - paste: Ctrl+V into the emptied field, up to the field showing the text;
//   - click: the row's "go" button, from the press to Text7 holding the
//     result, selected, and showing it;
//   - display: Text7 alone taking and showing the same result as a click
//     leaves it (emptied first, then setText, focused, selected, repainted).
// The difference between click and display is what the click adds: reading
// the fields and converting. Runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another; scripts/bench.sh runs it in a virtual X
// server, where the text to paste is offered by another program, xclip, as
// an editor would offer it, and travels through the X server.
//
// After the usual Google Benchmark output, prints a table of the wall-clock
// times of paste and click, and of each click's CPU time as a multiple of
// the bare display, against the goal.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryFile>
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

// Wall-clock time of the timed part of each round, reported as the counter
// "wall" (seconds per round): a paste waits for the program that offers the
// text, and neither that program's time nor the X server's is CPU time of
// this one.
class WallClock {
 public:
  void Start() { timer_.start(); }
  void Stop() { total_ += timer_.nsecsElapsed() * 1e-9; }
  void Report(benchmark::State& state) const {
    state.counters["wall"] =
        benchmark::Counter(total_, benchmark::Counter::kAvgIterations);
  }

 private:
  QElapsedTimer timer_;
  double total_ = 0;
};

// The clipboard holding `text`, from another program where there is an X
// server (xclip, as an editor would offer it), else from this one. Nothing
// is left behind once it is gone.
class Offer {
 public:
  explicit Offer(const std::string& text) {
    if (QGuiApplication::platformName() == QLatin1String("xcb") &&
        !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty() &&
        file_.open()) {
      file_.write(text.data(), static_cast<qint64>(text.size()));
      file_.flush();
      xclip_.setStandardOutputFile(QProcess::nullDevice());
      xclip_.setStandardErrorFile(QProcess::nullDevice());
      xclip_.start(QStringLiteral("xclip"),
                   {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                    QStringLiteral("clipboard"), QStringLiteral("-i"),
                    file_.fileName()});
      xclip_.closeWriteChannel();
      const qsizetype size = QString::fromStdString(text).size();
      for (int i = 0; i < 200; ++i) {
        QTest::qWait(25);
        if (QGuiApplication::clipboard()->text().size() == size) return;
      }
      std::fprintf(stderr, "xclip did not offer the text; pasting from this program\n");
      xclip_.kill();
      xclip_.waitForFinished();
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  }
  ~Offer() {
    if (xclip_.state() == QProcess::NotRunning) return;
    xclip_.kill();
    xclip_.waitForFinished();
  }
  Offer(const Offer&) = delete;
  Offer& operator=(const Offer&) = delete;

 private:
  QTemporaryFile file_;
  QProcess xclip_;
};

void RunPaste(benchmark::State& state, const Row& row, const bench::Input& input) {
  auto* field = Child<QLineEdit>(row.field);
  const Offer offer(input.layers);
  const QString expected = QString::fromStdString(input.layers);
  WallClock wall;
  for (auto _ : state) {
    state.PauseTiming();
    field->clear();
    field->repaint();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    wall.Start();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    field->repaint();
    wall.Stop();
  }
  if (field->text() != expected) state.SkipWithError("the field does not hold the text");
  field->clear();
  wall.Report(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.layers.size()));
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
  WallClock wall;
  for (auto _ : state) {
    wall.Start();
    QTest::mouseClick(button, Qt::LeftButton);
    result->repaint();
    wall.Stop();
    Settle(state);
  }
  if (result->text() != expected) state.SkipWithError("Text7 does not hold the result");
  if (result->selectedText() != expected) state.SkipWithError("Text7 is not selected");
  wall.Report(state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}

void RunDisplay(benchmark::State& state, const QString& text) {
  auto* result = Child<QLineEdit>("Text7");
  QCoreApplication::processEvents();
  for (auto _ : state) {
    result->setText(QString());
    result->setText(text);
    result->setFocus();
    result->selectAll();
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
      auto input = std::make_shared<const bench::Input>(row.make_input(size.bytes, false));
      auto expected = std::make_shared<const QString>(
          QString::fromStdString(row.convert(*input)));
      benchmark::RegisterBenchmark(
          Name(row, "paste", size).c_str(),
          [&row, input](benchmark::State& state) { RunPaste(state, row, *input); })
          ->Unit(benchmark::kMillisecond);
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

// Median wall-clock nanoseconds of a benchmark's round, or -1.
double Wall(const bench::MedianReporter& reporter, const std::string& name) {
  const double seconds = reporter.Counter(name, "wall");
  return seconds < 0 ? -1 : seconds * 1e9;
}

void PrintGoals(const bench::MedianReporter& reporter) {
  int missed = 0;
  std::printf("\nOn the %s platform. Paste and click: median wall-clock time;"
              " click against\nbare display of the result: median CPU time\n",
              qPrintable(QGuiApplication::platformName()));
  std::printf("%-9s %-7s %11s %11s %11s %11s %10s\n", "button", "input",
              "paste", "click", "click CPU", "display", "x display");
  for (const Row& row : kRows) {
    for (const Size& size : kSizes) {
      const double click = reporter.Time(Name(row, "click", size));
      const double display = reporter.Time(Name(row, "display", size));
      if (click < 0 || display <= 0) continue;
      const double ratio = click / display;
      const bool met = ratio <= kMaxTimesDisplay;
      missed += !met;
      std::printf("%-9s %-7s %11s %11s %11s %11s %10s  %s\n", row.button,
                  size.label,
                  bench::FormatTime(Wall(reporter, Name(row, "paste", size))).c_str(),
                  bench::FormatTime(Wall(reporter, Name(row, "click", size))).c_str(),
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
