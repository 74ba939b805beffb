// The connect step on a web page whose server waits before it answers: the
// CPU time the whole process (all its threads) spends on the connect, with
// the page answered at once and after a few seconds. The difference is what
// waiting costs. bench/slow_page_wait.sh starts the server.
//
//   KELVANE_BENCH_SERVER=http://127.0.0.1:PORT bench_slow_page_wait

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <memory>

#include "core/harvest/address_box.h"
#include "core/harvest/connector.h"
#include "core/harvest/element_list.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/headless_browser.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/sb_list.h"
#include "core/setup/setup_state.h"
#include "core/setup/type_icons.h"
#include "core/shell/shell_controller.h"
#include "core/shell/workspace.h"
#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"

namespace {

using namespace kelvane;

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class MemoryStore : public SettingsStore {
 public:
  QString Read(const QString& key, const QString& default_text) const override {
    return values_.value(key, default_text);
  }
  void Write(const QString& key, const QString& text) override { values_[key] = text; }

 private:
  QMap<QString, QString> values_;
};

class SilentPrompter : public Prompter {
 public:
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  QString Input(const QString&, const QString&, const QString&) override { return QString(); }
};

class AnyInstance : public InstanceGuard {
 public:
  bool TryClaim() override { return true; }
};

class NoOpener : public ShellOpener {
 public:
  bool Open(const QString&) override { return true; }
};

class NoIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return QString(); }
  QIcon ExtractTypeIcon(const QString&) override { return QIcon(); }
};

// The connect step as the program without a window puts it together.
struct Harness {
  QTemporaryDir dir;
  RunState run;
  MemoryStore store;
  SilentPrompter prompter;
  AnyInstance guard;
  NoOpener opener;
  ShellController shell{run, store, prompter, guard, opener};
  Workspace workspace;
  NoIcons icons;
  ElementList elements{workspace.lstTree, icons, shell.Status()};
  NetworkTransferControl transfer;
  NetworkHttpClient http;
  AddressBox box;
  HarvestView view;
  HeadlessBrowser browser;
  PageFetch fetch{run, transfer};
  std::unique_ptr<SetupStateOwner> setup;
  std::unique_ptr<PageScan> scan;
  std::unique_ptr<Connector> connector;

  Harness() {
    QFile types(dir.filePath("Filetypes.lst"));
    if (types.open(QIODevice::WriteOnly)) types.write("gif\t1\njpg\t1\n");
    types.close();
    setup = std::make_unique<SetupStateOwner>(run, dir.filePath("Filetypes.lst"));
    scan = std::make_unique<PageScan>(PageScan::Context{
        run, shell.Status(), elements, view, fetch, box,
        [this](const QString& type) { return setup->GetWantedType(type); }});
    connector = std::make_unique<Connector>(
        Connector::Context{shell, elements, box, view, *scan, fetch, browser, &http});
    connector->AttachCommands();
    run.ViewMode = 0;
    shell.Seconds().Start();
  }
};

void BM_ConnectToLatePage(benchmark::State& state) {
  const QString server = qEnvironmentVariable("KELVANE_BENCH_SERVER");
  if (server.isEmpty()) return state.SkipWithError("set KELVANE_BENCH_SERVER");
  const int delay_ms = int(state.range(0));
  const QString address = QStringLiteral("%1/late/%2").arg(server).arg(delay_ms);
  Harness h;
  double cpu_ms = 0;
  for (auto _ : state) {
    h.box.SetText(address);
    h.run.CurrentAddress = address;
    const double cpu_before = ProcessCpuMs();
    h.connector->OpenAddress();
    cpu_ms += ProcessCpuMs() - cpu_before;
  }
  if (h.workspace.lstTree.Count() != 2) {
    const QString why = QStringLiteral("the page was not listed: ") + h.shell.Status().Status(1);
    return state.SkipWithError(why.toLocal8Bit().constData());
  }
  state.counters["cpu_ms"] = cpu_ms / double(state.iterations());
}
// The page answered at once, then after three seconds.
BENCHMARK(BM_ConnectToLatePage)->Arg(0)->Arg(3000)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
