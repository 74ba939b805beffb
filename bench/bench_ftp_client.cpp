// Retrieval and listing through the FTP engine against a server the caller
// runs (see bench/ftp_download.sh, which compares the figures with curl's).
// Environment: KELVANE_BENCH_FTP_PORT, KELVANE_BENCH_FTP_FILE (remote path),
// KELVANE_BENCH_FTP_DIR (remote directory), KELVANE_BENCH_DEST (local file),
// KELVANE_BENCH_SILENT_PORT (a server that accepts and never greets).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFile>
#include <QTimer>

#include "platform/ftp/ftp_engine.h"
#include "support/bench_wait.h"

namespace {

using kelvane::FtpClient;
using kelvane::FtpEngine;
using kelvane::FtpTransferData;

QString Env(const char* name) { return qEnvironmentVariable(name); }

double PeakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// Connects and logs in anonymously; false when the server is not there.
bool Open(FtpEngine& client) {
  bool failed = false;
  QObject::connect(&client, &FtpClient::Error, [&failed](int, const QString&) { failed = true; });
  client.Connect(QStringLiteral("127.0.0.1"), Env("KELVANE_BENCH_FTP_PORT").toInt());
  kelvane::bench::RunEventsUntil([&] { return failed || client.ProtocolState() == FtpClient::kAuthorization; });
  if (failed) return false;
  client.LogIn(QStringLiteral("anonymous"), QStringLiteral("bench@example.org"));
  kelvane::bench::RunEventsUntil([&] { return failed || client.ProtocolState() == FtpClient::kTransaction; });
  return !failed;
}

// Runs one transfer; the bytes or characters it brought.
qint64 Transfer(FtpEngine& client, const std::function<void()>& start) {
  bool ended = false;
  qint64 amount = 0;
  const auto connection = QObject::connect(&client, &FtpClient::DataEvent,
                                           [&](const FtpTransferData& d) {
    if (d.state == FtpTransferData::kEnded || d.state == FtpTransferData::kFailed) ended = true;
    if (d.state == FtpTransferData::kFailed) amount = -1;
    if (amount >= 0) amount = qMax(amount, d.transferred);
  });
  start();
  kelvane::bench::RunEventsUntil([&] { return ended; });
  QObject::disconnect(connection);
  return amount;
}

void BM_FtpRetrieve(benchmark::State& state) {
  FtpEngine client;
  if (!Open(client)) return state.SkipWithError("cannot log in");
  const QString dest = Env("KELVANE_BENCH_DEST");
  qint64 bytes = 0;
  for (auto _ : state) {
    client.SetTransferType(FtpClient::kTypeBinary);
    kelvane::bench::RunEventsUntil([&] { return !client.Busy(); });
    bytes = Transfer(client, [&] { client.GetFile(Env("KELVANE_BENCH_FTP_FILE"), dest); });
    if (bytes < 0) return state.SkipWithError("retrieval failed");
  }
  QFile::remove(dest);
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["peak_MiB"] = PeakMemoryMiB();
}

void BM_FtpList(benchmark::State& state) {
  FtpEngine client;
  if (!Open(client)) return state.SkipWithError("cannot log in");
  qint64 lines = 0;
  for (auto _ : state) {
    lines = 0;
    const auto counter = QObject::connect(&client, &FtpClient::DataEvent,
                                          [&](const FtpTransferData& d) { lines += d.text.count(u'\n'); });
    const qint64 bytes = Transfer(client, [&] { client.ListDirectory(Env("KELVANE_BENCH_FTP_DIR")); });
    QObject::disconnect(counter);
    if (bytes < 0) return state.SkipWithError("listing failed");
  }
  state.counters["lines"] = double(lines);
  state.counters["peak_MiB"] = PeakMemoryMiB();
}

// Two seconds spent waiting for a greeting that never comes: the CPU time it
// costs should be next to nothing.
void BM_FtpSilentServerWait(benchmark::State& state) {
  for (auto _ : state) {
    FtpEngine client;
    client.SetTimeout(2);
    bool failed = false;
    QObject::connect(&client, &FtpClient::Error, [&failed](int, const QString&) { failed = true; });
    client.Connect(QStringLiteral("127.0.0.1"), Env("KELVANE_BENCH_SILENT_PORT").toInt());
    kelvane::bench::RunEventsUntil([&] { return failed; });
  }
}

BENCHMARK(BM_FtpRetrieve)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FtpList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FtpSilentServerWait)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
