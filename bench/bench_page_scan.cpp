// The page scan over a large page: 20 MiB of source with 250,000 references,
// all eight passes with cleaning, resolving, the wanted-type test and adding
// to the elements list. Reports the page size per second.
//
//   bench_page_scan --write-page=PATH   writes the generated page and exits
//   bench_page_scan --page=PATH         scans that file instead of generating one

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/harvest/address_box.h"
#include "core/harvest/current_page.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/list_file.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "core/setup/setup_state.h"
#include "platform/http/network_transfer_control.h"
#include "support/run_operation.h"

namespace {

using namespace kelvane;

// The references are spread over the page: 250,000 of them in 20 × 1024 × 1024 = 20,971,520
// characters.
constexpr int kReferences = 250'000;
constexpr qsizetype kPageBytes = 20 * 1024 * 1024;

// main sets this from --page= before any benchmark runs, because Page reads it only once.
QString page_path;  // from --page

// References of every kind the scan meets: wanted files, unwanted ones,
// bare hosts, form targets, e-mail links and repeats.
QString Reference(int i) {
  // i % 8 picks the kind. Case 4 takes i % 50, and i ≡ 4 (mod 8) is always even, so only 25 hosts
  // occur. The default case repeats case 1 from six references earlier: i = 7 gives img/i1.gif,
  // the same as i = 1.
  switch (i % 8) {
    case 0: return QStringLiteral("<a href=\"pages/p%1.html\">Page %1</a>\n").arg(i);
    case 1: return QStringLiteral("<img src=\"img/i%1.gif\" alt=\"x\">\n").arg(i);
    case 2: return QStringLiteral("<link href=\"css/s%1.css\" rel=\"stylesheet\">\n").arg(i);
    case 3: return QStringLiteral("<a href='../files/f%1.zip'>file</a>\n").arg(i);
    case 4: return QStringLiteral("<a href=\"http://other%1.example/\">o</a>\n").arg(i % 50);
    case 5: return QStringLiteral("<form action=\"/cgi-bin/q%1.cgi?x=1\"></form>\n").arg(i);
    case 6: return QStringLiteral("<a href=\"mailto:user%1@mail.example\">m</a>\n").arg(i);
    default: return QStringLiteral("<a href=\"img/i%1.gif\">again</a>\n").arg(i - 6);
  }
}

QString GeneratePage() {
  QStringList references;
  qsizetype reference_bytes = 0;
  for (int i = 0; i < kReferences; ++i) {
    references << Reference(i);
    reference_bytes += references.last().size();
  }
  // The characters left after all the references are split evenly, one filler per reference. Five
  // of each filler's characters are kept back for the "</p>\n" added below.
  const qsizetype filler_each = (kPageBytes - reference_bytes) / kReferences;
  const QString words = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing. ");
  QString filler = QStringLiteral("<p>");
  while (filler.size() < filler_each - 5) filler += words;
  // The loop may overshoot by part of a sentence, so truncating brings the filler to exactly
  // filler_each − 5 characters, which makes filler_each with the closing tag.
  filler.truncate(filler_each - 5);
  filler += QStringLiteral("</p>\n");
  QString page;
  // The extra 1024 characters leave room for the html wrapper, so building the page does not
  // reallocate.
  page.reserve(kPageBytes + 1024);
  page += QStringLiteral("<html><body>\n");
  for (const QString& reference : references) page += reference + filler;
  page += QStringLiteral("</body></html>\n");
  return page;
}

// The static is built on the first call only. If the --page file cannot be opened, the page is
// empty.
const QString& Page() {
  static const QString page = [] {
    if (page_path.isEmpty()) return GeneratePage();
    QFile file(page_path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
  }();
  return page;
}

void ScanPage(benchmark::State& state) {
  const QString& page = Page();
  QTemporaryDir dir;
  QList<ListRow> rows;
  // Each wanted type is written with 1, and css with 0, which gives the scan the unwanted kind of
  // reference that case 2 produces.
  for (const char* wanted : {"gif", "jpg", "png", "zip", "htm", "html", "pdf", "mail"})
    rows.append(ListRow{QString::fromLatin1(wanted), {}, 1});
  rows.append(ListRow{QStringLiteral("css"), {}, 0});
  WriteListFile(dir.filePath("Filetypes.lst"), rows);

  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  SetupStateOwner setup(operations, dir.filePath("Filetypes.lst"));
  NoTypeIcons icons;
  StatusModel status;
  NetworkTransferControl transfer;  // not used: the page is local
  PageFetch fetch(operations, user_settings, transfer);
  HarvestView view;
  AddressBox box;
  box.SetText(QStringLiteral("http://host.example/dir/index.html"));
  qint64 listed = 0;
  for (auto _ : state) {
    // The list and the scan are rebuilt untimed, so each scan starts from an empty list and
    // earlier rows do not count as duplicates.
    state.PauseTiming();
    auto list = std::make_unique<RowList>();
    ElementList elements(*list, icons, status);
    PageScan scan(PageScan::Context{operations, user_settings, current_page, status, elements,
                                    view, fetch, box,
                                    [&setup](const QString& t) { return setup.GetWantedType(t); }});
    // Argument 0 means a slice per match, and 1 means slices of a millisecond.
    scan.SetSliceMilliseconds(int(state.range(0)));
    current_page.source = page;
    current_page.address = QStringLiteral("file:///bench/index.html");
    state.ResumeTiming();
    kelvane::bench::RunToEnd(scan);
    // Only the last iteration's row count is kept for the rows counter.
    listed = list->Count();
  }
  // page.size() counts UTF-16 characters, which equals the bytes only while the page is ASCII.
  state.SetBytesProcessed(state.iterations() * page.size());
  state.counters["rows"] = double(listed);
  state.counters["page_MiB"] = double(page.size()) / (1024 * 1024);
}
// 0: a slice per match; 1: slices of a millisecond.
BENCHMARK(ScanPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The arguments are read before benchmark::Initialize. Initialize leaves a flag it does not
  // know, such as --page=, in argv, and nothing here reports it.
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.startsWith(QLatin1String("--write-page="))) {
      // 13 is the length of "--write-page=". The page is always generated here, even when --page=
      // came earlier, and an unopenable file ends the program with 1.
      QFile file(argument.mid(13));
      if (!file.open(QIODevice::WriteOnly)) return 1;
      file.write(GeneratePage().toUtf8());
      return 0;
    }
    // 7 is the length of "--page=".
    if (argument.startsWith(QLatin1String("--page="))) page_path = argument.mid(7);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
