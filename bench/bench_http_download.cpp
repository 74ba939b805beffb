// Retrieves the address in KELVANE_BENCH_URL into the file KELVANE_BENCH_FILE
// through the transfer control; bench/http_download.sh runs it beside curl.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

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
    if (!control.OpenToFile(url, path)) {
      state.SkipWithError(qPrintable(control.LastError()));
      return;
    }
    bytes += QFileInfo(path).size();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_HttpRetrieveToFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
