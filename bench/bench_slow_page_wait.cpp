// The connect step on a web page whose server waits three seconds before it
// answers: the CPU time the whole process (all its threads) spends on the
// connect, and within it on two seconds of the wait. Once as the program
// without a window connects (the page is fetched by the transfer control
// alone), once with the window's browser (offscreen; the page is drawn in
// processes of the web engine's own, not counted, and the scan fetches the
// page again, so that connect waits twice).
// bench/slow_page_wait.sh starts the server.
//
//   KELVANE_BENCH_SERVER=http://127.0.0.1:PORT bench_slow_page_wait

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>
#include <memory>

#include "core/ftpcrawl/ftp_crawler.h"
#include "core/harvest/address_box.h"
#include "core/harvest/element_sizes.h"
#include "core/harvest/harvest_view.h"
#include "core/harvest/headless_browser.h"
#include "core/harvest/page_fetch.h"
#include "core/harvest/page_scan.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_session_pool.h"
#include "core/setup/setup_state.h"
#include "core/shell/connector.h"
#include "core/shell/shell_controller.h"
#include "gui/web_engine_browser.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_http_client.h"
#include "platform/http/network_transfer_control.h"
#include "support/run_operation.h"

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

// The connect step as the program puts it together, with either browser.
struct Harness {
  QTemporaryDir dir;
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  MemoryStore store;
  SilentPrompter prompter;
  AnyInstance guard;
  NoOpener opener;
  ShellController shell{operations, user_settings, current_page, store, prompter, guard, opener};
  Workspace workspace;
  NoTypeIcons icons;
  ElementList elements{workspace.elements_list, icons, shell.Status()};
  NetworkTransferControl transfer;
  NetworkHttpClient http;
  FtpEngine crawl_client;
  FtpSessionPool ftp_sessions{[] { return std::make_unique<FtpEngine>(); }};
  ElementSizes sizes{operations, user_settings,
                     shell.Buttons(),
                     shell.Status(),
                     workspace.elements_list,
                     http,
                     {nullptr, ftp_sessions, workspace.ftp_credentials}};
  AddressBox box;
  HarvestView view;
  HeadlessBrowser headless;
  std::unique_ptr<QWebEngineView> web_view;  // with the window only
  std::unique_ptr<WebEngineBrowser> web;
  PageFetch fetch{operations, user_settings, transfer};
  std::unique_ptr<SetupStateOwner> setup;
  std::unique_ptr<PageScan> scan;
  std::unique_ptr<FtpCrawler> crawler;
  std::unique_ptr<Connector> connector;

  explicit Harness(bool with_window) {
    QFile types(dir.filePath("Filetypes.lst"));
    if (types.open(QIODevice::WriteOnly)) types.write("gif\t1\njpg\t1\n");
    types.close();
    setup = std::make_unique<SetupStateOwner>(operations, dir.filePath("Filetypes.lst"));
    scan = std::make_unique<PageScan>(PageScan::Context{
        operations, user_settings, current_page, shell.Status(), elements, view, fetch, box,
        [this](const QString& type) { return setup->GetWantedType(type); }});
    if (with_window) {
      web_view = std::make_unique<QWebEngineView>();
      web = std::make_unique<WebEngineBrowser>(web_view.get());
    }
    Browser& browser = web ? static_cast<Browser&>(*web) : headless;
    crawler = std::make_unique<FtpCrawler>(
        CrawlContext{operations, user_settings, shell.Status(), shell.Buttons(), workspace,
                     elements, prompter,
                     crawl_client, [this](const QString& name) { return setup->GetWantedType(name); }});
    connector = std::make_unique<Connector>(Connector::Context{
        shell, elements, box, view, *scan, fetch, browser, http, *crawler, sizes});
    connector->AttachCommands();
    user_settings.view = with_window ? ViewMode::Horizontal : ViewMode::ElementsOnly;
  }
};

// The server holds the page back for three seconds; the CPU time of the
// whole connect, and of the two seconds from 0.5 s to 2.5 s, which lie
// inside the wait.
void ConnectToLatePage(benchmark::State& state, bool with_window) {
  const QString server = qEnvironmentVariable("KELVANE_BENCH_SERVER");
  if (server.isEmpty()) return state.SkipWithError("set KELVANE_BENCH_SERVER");
  const QString address = server + QStringLiteral("/late/3000");
  Harness h(with_window);
  double connect_ms = 0;
  double wait_ms = 0;
  for (auto _ : state) {
    h.box.SetText(address);
    h.current_page.address = address;
    const double before = ProcessCpuMs();
    double window_start = 0;
    QTimer::singleShot(500, [&] { window_start = ProcessCpuMs(); });
    QTimer::singleShot(2500, [&] { wait_ms += ProcessCpuMs() - window_start; });
    if (h.connector->OpenAddress()) kelvane::bench::WaitForEnd(h.connector->Opening());
    connect_ms += ProcessCpuMs() - before;
  }
  if (h.workspace.elements_list.Count() != 2) {
    const QString why = QStringLiteral("the page was not listed: ") + h.shell.Status().Status(1);
    return state.SkipWithError(why.toLocal8Bit().constData());
  }
  state.counters["connect_cpu_ms"] = connect_ms / double(state.iterations());
  state.counters["wait_2s_cpu_ms"] = wait_ms / double(state.iterations());
}
void BM_ConnectToLatePage(benchmark::State& state) { ConnectToLatePage(state, false); }
void BM_ConnectInBrowserToLatePage(benchmark::State& state) { ConnectToLatePage(state, true); }
BENCHMARK(BM_ConnectToLatePage)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConnectInBrowserToLatePage)->Iterations(3)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
