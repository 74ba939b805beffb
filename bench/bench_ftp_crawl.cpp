// A whole-site crawl through the crawler and the FTP engine against a server
// the caller runs (see bench/ftp_crawl.sh, which compares the time with a
// breadth-first lister on Python's ftplib over the same server).
// Environment: KELVANE_BENCH_FTP_PORT.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/element_list.h"
#include "core/setup/file_type_catalogue.h"
#include "core/setup/type_icons.h"
#include "core/shell/command_state.h"
#include "core/shell/prompter.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"
#include "core/shell/workspace.h"
#include "platform/ftp/ftp_engine.h"

namespace {

using namespace kelvane;

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

class NoIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return QString(); }
  QIcon ExtractTypeIcon(const QString&) override { return QIcon(); }
};

class SilentPrompter : public Prompter {
 public:
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  QString Input(const QString&, const QString&, const QString&) override { return QString(); }
};

void BM_CrawlSite(benchmark::State& state) {
  const int port = qEnvironmentVariableIntValue("KELVANE_BENCH_FTP_PORT");
  if (port <= 0) return state.SkipWithError("KELVANE_BENCH_FTP_PORT is not set");
  QTemporaryDir dir;
  QFile types(dir.filePath("Filetypes.lst"));
  if (!types.open(QIODevice::WriteOnly)) return state.SkipWithError("no catalogue");
  types.write("txt\t1\nzip\t1\n");
  types.close();

  RunState run;
  run.Email = QStringLiteral("bench@example.org");
  StatusModel status;
  CommandState buttons;
  Workspace workspace;
  NoIcons icons;
  ElementList elements(workspace.lstTree, icons, status);
  SilentPrompter prompter;
  FtpEngine ftpz;
  FileTypeCatalogue catalogue(run, dir.filePath("Filetypes.lst"));
  catalogue.LoadCatalogue();
  FtpCrawler crawler(CrawlContext{run, status, buttons, workspace, elements, prompter, ftpz,
                                  [&](const QString& name) { return catalogue.GetWantedType(name); }});
  const QString address = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
  for (auto _ : state) {
    run.StopRequested = false;
    workspace.lstTree.Clear();
    crawler.CrawlFtpSite(address);
  }
  state.counters["rows"] = workspace.lstTree.Count();
  state.counters["dirs"] = workspace.lstD3.Count();
  state.counters["peak_MiB"] = PeakMemoryMiB();
}
BENCHMARK(BM_CrawlSite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
