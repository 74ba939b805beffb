// Type icons for a harvest's worth of rows: the elements list asks once per
// listed element, so a million rows of a few dozen types must cost little.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QStringList>

#include "gui/desktop_type_icons.h"

namespace {

const QStringList kTypes = {".gif", ".JPG", ".html", ".zip", ".txt", ".pdf", ".mp3",
                            ".Gif", ".exe", ".tar", ".zzqx", ".MAIL", ".png", ".htm"};

void BM_TypeIconPerRow(benchmark::State& state) {
  kelvane::DesktopTypeIcons icons;
  const int rows = int(state.range(0));
  for (auto _ : state) {
    for (int row = 0; row < rows; ++row) {
      benchmark::DoNotOptimize(icons.GetTypeIcon(kTypes.at(row % kTypes.size())));
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_TypeIconPerRow)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_TypeIconFirstLookUp(benchmark::State& state) {
  for (auto _ : state) {
    kelvane::DesktopTypeIcons icons;
    for (const QString& type : kTypes) benchmark::DoNotOptimize(icons.GetTypeIcon(type));
  }
  state.SetItemsProcessed(state.iterations() * kTypes.size());
}
BENCHMARK(BM_TypeIconFirstLookUp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
