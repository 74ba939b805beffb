// The elements table at a million rows: sorting by each kind of column and
// filtering by each kind of filter text, as a click on a header or a word in
// the filter box does it.

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

#include "core/lists/element_table.h"
#include "core/lists/row_list.h"

namespace {

using kelvane::ElementTable;
using kelvane::ListRow;
using kelvane::RowList;

constexpr int kRows = 1'000'000;

// A crawl's million files over a hundred hosts and a thousand folders, found
// in an order no column follows.
RowList& MillionRows() {
  static RowList* rows = [] {
    auto* list = new RowList;
    QList<ListRow> added;
    added.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      const int shuffled = int((qint64(i) * 7919) % kRows);
      ListRow row;
      row.text = QStringLiteral("ftp://host%1.example/pub/dir%2/File-%3.%4")
                     .arg(shuffled % 97)
                     .arg(shuffled % 1000)
                     .arg(shuffled)
                     .arg(i % 3 == 0 ? QStringLiteral("jpg") : QStringLiteral("zip"));
      row.second_text = i % 3 == 0 ? QStringLiteral("JPG") : QStringLiteral("ZIP");
      row.size = (qint64(shuffled) * 104729) % 50'000'000;
      added.append(std::move(row));
    }
    list->AppendRows(std::move(added));
    return list;
  }();
  return *rows;
}

void BM_SortMillionRows(benchmark::State& state) {
  RowList& rows = MillionRows();
  const int column = int(state.range(0));
  for (auto _ : state) {
    ElementTable table(rows);
    table.Sort(column, Qt::AscendingOrder);
    benchmark::DoNotOptimize(table.ListRow(0));
  }
  state.SetLabel(ElementTable(rows).headerData(column, Qt::Horizontal).toString().toStdString());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SortMillionRows)
    ->Arg(ElementTable::kAddress)
    ->Arg(ElementTable::kName)
    ->Arg(ElementTable::kType)
    ->Arg(ElementTable::kSize)
    ->Arg(ElementTable::kHost)
    ->Unit(benchmark::kMillisecond);

void BM_FilterMillionRows(benchmark::State& state) {
  static const char* const kFilters[] = {"dir42/", "*.jpg", "/host1[0-9]\\.example.*\\.zip$/"};
  RowList& rows = MillionRows();
  const QString filter = QString::fromLatin1(kFilters[state.range(0)]);
  int shown = 0;
  for (auto _ : state) {
    ElementTable table(rows);
    table.SetFilter(filter);
    shown = table.ShownCount();
    benchmark::DoNotOptimize(shown);
  }
  state.SetLabel((filter + QStringLiteral(": %1 shown").arg(shown)).toStdString());
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FilterMillionRows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
