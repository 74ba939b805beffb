// Retrieves the address in KELVANE_BENCH_URL into the file KELVANE_BENCH_FILE
// through the transfer control; bench/http_download.sh runs it beside curl.
// BM_HttpWaitOnSilentServer waits two seconds on KELVANE_BENCH_SILENT_URL, an
// address that never answers: its CPU time is what an idle wait costs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <optional>

#include "platform/http/network_transfer_control.h"

namespace {

void BM_HttpRetrieveToFile(benchmark::State& state) {
  const QUrl url(qEnvironmentVariable("KELVANE_BENCH_URL"));
  const QString path = qEnvironmentVariable("KELVANE_BENCH_FILE");
  if (!url.isValid() || path.isEmpty()) {
    state.SkipWithError("set KELVANE_BENCH_URL and KELVANE_BENCH_FILE");
    return;
  }
  kelvane::NetworkTransferControl control;
  qint64 bytes = 0;
  for (auto _ : state) {
    // The optional stays empty until FileFinished arrives, which tells "not finished yet" apart
    // from a finished transfer that failed (false).
    std::optional<bool> stored;
    // The connection is made before StartToFile, so a FileFinished emitted during the start is
    // still caught.
    const QMetaObject::Connection heard = QObject::connect(
        &control, &kelvane::TransferControl::FileFinished, [&stored](bool done) { stored = done; });
    control.StartToFile(url, path);
    while (!stored) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The lambda holds a reference to `stored`, which ends with this iteration, so it must be
    // disconnected before the next one.
    QObject::disconnect(heard);
    if (!*stored) {
      state.SkipWithError(qPrintable(control.LastError()));
      return;
    }
    // The size of the written file is added once per iteration; with one iteration the total is
    // that file's size.
    bytes += QFileInfo(path).size();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_HttpRetrieveToFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpWaitOnSilentServer(benchmark::State& state) {
  const QUrl url(qEnvironmentVariable("KELVANE_BENCH_SILENT_URL"));
  if (!url.isValid() || url.isEmpty()) {
    state.SkipWithError("set KELVANE_BENCH_SILENT_URL");
    return;
  }
  kelvane::NetworkTransferControl control;
  for (auto _ : state) {
    // The loop below ends only on TextFinished, so the Cancel after 2000 ms must lead to that
    // signal for the wait to end.
    QTimer::singleShot(2000, &control, [&control] { control.Cancel(); });
    bool ended = false;
    const QMetaObject::Connection heard = QObject::connect(
        &control, &kelvane::TransferControl::TextFinished, [&ended] { ended = true; });
    control.StartText(url);
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(heard);
  }
}
BENCHMARK(BM_HttpWaitOnSilentServer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
