// Retrieves the elements-list row in KELVANE_BENCH_ROW into the directory
// KELVANE_BENCH_DEST through the whole retrieval queue (selected row, queue,
// the batch with its HTTP or FTP job, files list, preview); bench/retrieval_1gib.sh runs it
// beside curl. The counter stall_ms is the longest time the event loop went
// without running a 10 ms timer: how long the window would have been frozen.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QTimer>

#include "core/harvest/current_page.h"
#include "core/lists/workspace.h"
#include "core/net/ftp_session_pool.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"
#include "core/run/settings_store.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_transfer_control.h"

namespace {

class SilentPrompter : public kelvane::Prompter {
 public:
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  QString Input(const QString&, const QString&, const QString&) override { return {}; }
};

class NoSettings : public kelvane::SettingsStore {
 public:
  QString Read(const QString&, const QString& default_text) const override { return default_text; }
  void Write(const QString&, const QString&) override {}
};

void BM_RetrieveSelectedRow(benchmark::State& state) {
  const QString row = qEnvironmentVariable("KELVANE_BENCH_ROW");
  const QString dest = qEnvironmentVariable("KELVANE_BENCH_DEST");
  if (row.isEmpty() || dest.isEmpty()) {
    state.SkipWithError("set KELVANE_BENCH_ROW and KELVANE_BENCH_DEST");
    return;
  }
  using namespace kelvane;
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  user_settings.destination = QDir(dest).absolutePath() + u'/';
  user_settings.email = QStringLiteral("bench@example.com");
  StatusModel status;
  CommandState buttons;
  SilentPrompter prompter;
  NoSettings store;
  Workspace workspace;
  FtpSessionPool sessions([] { return std::make_unique<FtpEngine>(); });
  ParallelRetrieval batch({operations, user_settings, status, workspace.ftp_credentials, sessions,
                           [] { return std::make_unique<NetworkTransferControl>(); }});
  PreviewState preview(user_settings, store);
  RetrievalQueue queue({user_settings, status, buttons, prompter, workspace, preview, batch});
  // The benchmark's own loop runs until the batch has ended.
  QEventLoop until_ended;
  QObject::connect(&queue, &RetrievalQueue::Finished, &until_ended, &QEventLoop::quit);

  qint64 longest_stall = 0;
  QElapsedTimer since_tick;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest_stall = std::max(longest_stall, since_tick.restart());
  });
  for (auto _ : state) {
    workspace.elements_list.Clear();
    workspace.elements_list.Append(row);
    workspace.elements_list.SetSelected(0, true);
    since_tick.start();
    tick.start();
    if (queue.RetrieveSelected()) until_ended.exec();
    tick.stop();
    if (workspace.elements_list.SelectedCount() > 0) {  // a failed row stays selected
      state.SkipWithError(qPrintable(status.Status(1)));
      return;
    }
  }
  state.counters["stall_ms"] = double(longest_stall);
}
BENCHMARK(BM_RetrieveSelectedRow)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
