// Whole-site crawls through the crawler and the FTP engine against servers the
// caller runs.
// BM_CrawlSite: see bench/ftp_crawl.sh, which compares the time with a
// breadth-first lister on Python's ftplib over the same server.
// Environment: KELVANE_BENCH_FTP_PORT; KELVANE_BENCH_CONNECTIONS (1 unless set)
// connections at once; KELVANE_BENCH_FTP_LIST_ONLY lists with LIST where MLSD is offered.
// BM_CrawlStalledListing: see bench/ftp_stall.sh; the server answers LIST with
// "150" and then sends nothing, and the CPU time the program spends while it
// waits is measured. Environment: KELVANE_BENCH_STALL_PORT.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/current_page.h"
#include "core/lists/element_list.h"
#include "core/lists/type_icons.h"
#include "core/lists/workspace.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "core/setup/file_type_catalogue.h"
#include "platform/ftp/ftp_engine.h"
#include "support/bench_wait.h"

namespace {

using namespace kelvane;

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// User and system time of the whole process, in milliseconds.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class SilentPrompter : public Prompter {
 public:
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  QString Input(const QString&, const QString&, const QString&) override { return QString(); }
};

// The crawler with the pieces of the program it works with.
struct CrawlRig {
  CrawlRig() {
    QFile types(dir.filePath("Filetypes.lst"));
    if (types.open(QIODevice::WriteOnly)) types.write("txt\t1\nzip\t1\n");
    types.close();
    catalogue.LoadCatalogue();
    user_settings.email = QStringLiteral("bench@example.org");
  }

  QTemporaryDir dir;
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  StatusModel status;
  CommandState buttons;
  Workspace workspace;
  NoTypeIcons icons;
  ElementList elements{workspace.elements_list, icons, status};
  SilentPrompter prompter;
  FtpEngine crawl_client;
  FileTypeCatalogue catalogue{operations, dir.filePath("Filetypes.lst")};
  FtpCrawler crawler{CrawlContext{operations, user_settings, status, buttons, workspace, elements,
                                  prompter, crawl_client,
                                  [this](const QString& name) {
                                    return catalogue.GetWantedType(name);
                                  }}};

  // One crawl from its start to its end.
  void Crawl(const QString& address) {
    bool ended = false;
    const QMetaObject::Connection end =
        QObject::connect(&crawler, &Operation::Finished, [&ended] { ended = true; });
    crawler.SetAddress(address);
    if (crawler.Start()) bench::RunEventsUntil([&ended] { return ended; });
    QObject::disconnect(end);
  }
};

void BM_CrawlSite(benchmark::State& state) {
  const int port = qEnvironmentVariableIntValue("KELVANE_BENCH_FTP_PORT");
  if (port <= 0) return state.SkipWithError("KELVANE_BENCH_FTP_PORT is not set");
  CrawlRig rig;
  // LIST where MLSD is offered, to compare the two on one server.
  rig.crawler.SetMachineListingAllowed(!qEnvironmentVariableIsSet("KELVANE_BENCH_FTP_LIST_ONLY"));
  const int connections = qEnvironmentVariableIntValue("KELVANE_BENCH_CONNECTIONS");
  rig.crawler.SetConnections(qMax(1, connections), [] { return std::make_unique<FtpEngine>(); });
  const QString address = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
  for (auto _ : state) {
    rig.workspace.elements_list.Clear();
    rig.Crawl(address);
  }
  state.counters["rows"] = rig.workspace.elements_list.Count();
  state.counters["dirs"] = rig.workspace.listed_directories.Count();
  state.counters["peak_MiB"] = PeakMemoryMiB();
}
BENCHMARK(BM_CrawlSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// From the moment the listing has begun, three seconds of waiting on a server
// that sends nothing; then Stop. The counters give the CPU time of those three
// seconds.
void BM_CrawlStalledListing(benchmark::State& state) {
  const int port = qEnvironmentVariableIntValue("KELVANE_BENCH_STALL_PORT");
  if (port <= 0) return state.SkipWithError("KELVANE_BENCH_STALL_PORT is not set");
  constexpr int kStallMs = 3000;
  CrawlRig rig;
  double cpu_at_begin = -1;
  double stall_cpu_ms = 0;
  qint64 stall_ms = 0;
  QElapsedTimer wall;
  QTimer stop;
  stop.setSingleShot(true);
  QObject::connect(&stop, &QTimer::timeout, [&] {
    stall_cpu_ms = CpuMs() - cpu_at_begin;
    stall_ms = wall.elapsed();
    rig.operations.RequestStop();
  });
  QObject::connect(&rig.crawl_client, &FtpClient::DataEvent, [&](const FtpTransferData& data) {
    if (data.state != FtpTransferData::kBegun || cpu_at_begin >= 0) return;
    cpu_at_begin = CpuMs();
    wall.start();
    stop.start(kStallMs);
  });
  const QString address = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
  for (auto _ : state) rig.Crawl(address);
  if (cpu_at_begin < 0) return state.SkipWithError("the listing never began");
  state.counters["stall_ms"] = double(stall_ms);
  state.counters["stall_cpu_ms"] = stall_cpu_ms;
  state.counters["cpu_percent"] = 100.0 * stall_cpu_ms / double(stall_ms);
}
BENCHMARK(BM_CrawlStalledListing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
