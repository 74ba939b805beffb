// The list model at the scale of a big harvest: a million rows added one by
// one, each after the duplicate test the elements list makes before adding.

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/status_model.h"

namespace {

using kelvane::RowList;

constexpr int kRows = 1'000'000;

// Addresses as a page or a site listing gives them; `mixed_case` puts capitals
// in, so that every find has to fold a copy of the text.
const QStringList& Addresses(bool mixed_case) {
  static QStringList lower, mixed;
  QStringList& list = mixed_case ? mixed : lower;
  if (list.isEmpty()) {
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      const QString name = QStringLiteral("http://host%1.example/pub/dir%2/file%3.gif")
                               .arg(i % 97).arg(i % 1000).arg(i);
      list.append(mixed_case ? name.toUpper() : name);
    }
  }
  return list;
}

void AddWithDuplicateTest(benchmark::State& state, bool mixed_case) {
  const QStringList& addresses = Addresses(mixed_case);
  const QVariant icon = QImage(16, 16, QImage::Format_ARGB32);
  const QString type = QStringLiteral("GIF");
  for (auto _ : state) {
    auto list = std::make_unique<RowList>();
    for (const QString& address : addresses) {
      if (list->Find(address) < 0) list->Insert(list->Count(), address, type, 0, icon);
    }
    list->Flush();
    benchmark::DoNotOptimize(list->rowCount());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_AddMillionRowsWithDuplicateTest(benchmark::State& state) {
  AddWithDuplicateTest(state, false);
}
BENCHMARK(BM_AddMillionRowsWithDuplicateTest)->Unit(benchmark::kMillisecond);

void BM_AddMillionMixedCaseRowsWithDuplicateTest(benchmark::State& state) {
  AddWithDuplicateTest(state, true);
}
BENCHMARK(BM_AddMillionMixedCaseRowsWithDuplicateTest)->Unit(benchmark::kMillisecond);

// The elements list's own way in: the duplicate test and the append share one
// look-up. Also the longest single add: a growing index must not stall it.
void BM_AddMillionElements(benchmark::State& state) {
  const QStringList& addresses = Addresses(false);
  const QString type = QStringLiteral(".gif");
  kelvane::NoTypeIcons icons;
  kelvane::StatusModel status;
  double longest_ms = 0;
  for (auto _ : state) {
    auto rows = std::make_unique<RowList>();
    kelvane::ElementList elements(*rows, icons, status);
    QElapsedTimer timer;
    for (const QString& address : addresses) {
      timer.start();
      elements.AddElement(address, type, kelvane::ElementOrigin::Page);
      longest_ms = std::max(longest_ms, double(timer.nsecsElapsed()) / 1e6);
    }
    rows->Flush();
    benchmark::DoNotOptimize(rows->rowCount());
    state.PauseTiming();
    rows.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
  state.counters["longest_add_ms"] = longest_ms;
}
BENCHMARK(BM_AddMillionElements)->Unit(benchmark::kMillisecond);

// The crawler's queue: append at the end, take row 0 off the front.
void BM_QueueTakeFromFront(benchmark::State& state) {
  const QStringList& addresses = Addresses(false);
  const int rows = int(state.range(0));
  for (auto _ : state) {
    RowList list;
    for (int i = 0; i < rows; ++i) list.Append(addresses.at(i));
    while (list.Count() > 0) {
      benchmark::DoNotOptimize(list.Find(list.Text(0)));
      list.Remove(0);
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_QueueTakeFromFront)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
