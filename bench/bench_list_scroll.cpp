// The elements view over a million rows with their type icons, offscreen:
// scrolled page by page, jumped end to end and to random places, and fed
// further rows in batches while shown. Each step is a scroll (or a batch) and
// a full repaint of the view; the figures are the longest and the mean step.
// A figure, not a target: a stall shows as a long step.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <functional>

#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/run/status_model.h"
#include "gui/list_selection_sync.h"
#include "gui/long_list_view.h"
#include "gui/desktop_type_icons.h"

namespace {

using namespace kelvane;

constexpr int kRows = 1'000'000;
constexpr int kPageSteps = 2'000;
constexpr int kJumps = 200;
constexpr int kBatches = 50;
constexpr int kBatchRows = 1'000;

const char* const kTypes[] = {".gif", ".jpg", ".html", ".zip", ".pdf", ".mp3", ".txt", ".css"};

QString Address(int i) {
  return QStringLiteral("http://host%1.example/pub/dir%2/file%3%4")
      .arg(i % 97)
      .arg(i % 1000)
      .arg(i)
      .arg(QLatin1String(kTypes[i % 8]));
}

// Longest and total time of the steps, each a change and the repaint it needs.
struct Steps {
  double longest_ms = 0;
  double total_ms = 0;
  int count = 0;

  void Time(QListView& view, const std::function<void()>& change) {
    QElapsedTimer timer;
    timer.start();
    change();
    view.viewport()->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    longest_ms = std::max(longest_ms, ms);
    total_ms += ms;
    ++count;
  }
  double MeanMs() const { return count ? total_ms / count : 0; }
};

struct Harness {
  StatusModel status;
  DesktopTypeIcons icons;
  RowList rows;
  ElementList elements{rows, icons, status};
  QListView view;

  Harness() {
    rows.SetRedraw(false);
    for (int i = 0; i < kRows; ++i)
      elements.AddElement(Address(i), QLatin1String(kTypes[i % 8]), ElementOrigin::Page);
    // As the main window binds the elements list.
    SetUpLongListView(view);
    view.setModel(&rows);
    view.setIconSize(QSize(16, 16));
    ListSelectionSync::Attach(view, rows);
    QObject::connect(&rows, &RowList::RedrawChanged, &view, &QWidget::setUpdatesEnabled);
    view.resize(600, 400);
  }
};

void Report(benchmark::State& state, const char* name, const Steps& steps) {
  state.counters[std::string(name) + "_max_ms"] = steps.longest_ms;
  state.counters[std::string(name) + "_mean_ms"] = steps.MeanMs();
}

void BM_ScrollMillionRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Harness h;
    state.ResumeTiming();

    Steps first;  // the view takes the million rows and paints them once
    first.Time(h.view, [&h] {
      h.rows.SetRedraw(true);
      h.view.show();
      QApplication::processEvents();
    });

    QScrollBar* bar = h.view.verticalScrollBar();
    Steps pages;
    for (int i = 0; i < kPageSteps; ++i)
      pages.Time(h.view, [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); });
    pages.Time(h.view, [bar] { bar->triggerAction(QAbstractSlider::SliderToMaximum); });
    for (int i = 0; i < kPageSteps; ++i)
      pages.Time(h.view, [bar] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); });

    Steps jumps;
    QRandomGenerator random(5);
    for (int i = 0; i < kJumps; ++i) {
      jumps.Time(h.view, [bar] { bar->triggerAction(QAbstractSlider::SliderToMinimum); });
      jumps.Time(h.view, [bar] { bar->triggerAction(QAbstractSlider::SliderToMaximum); });
      const int to = int(random.bounded(bar->maximum() + 1));
      jumps.Time(h.view, [bar, to] { bar->setValue(to); });
    }

    // Rows still arriving at a million: each batch is one insertion.
    Steps batches;
    for (int b = 0; b < kBatches; ++b) {
      batches.Time(h.view, [&h, b] {
        for (int i = 0; i < kBatchRows; ++i) {
          const int n = kRows + b * kBatchRows + i;
          h.elements.AddElement(Address(n), QLatin1String(kTypes[n % 8]), ElementOrigin::Page);
        }
        h.rows.Flush();
        QApplication::processEvents();
      });
    }

    state.PauseTiming();
    Report(state, "show", first);
    Report(state, "page", pages);
    Report(state, "jump", jumps);
    Report(state, "batch", batches);
    state.counters["rows"] = h.rows.rowCount();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScrollMillionRows)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
