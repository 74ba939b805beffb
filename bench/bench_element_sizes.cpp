// The size check over the addresses listed one a line in the file
// KELVANE_BENCH_ADDRESSES, with KELVANE_BENCH_CONNECTIONS requests at once (1
// when unset); bench/sizes_vs_curl.sh runs it beside a loop of curl.
#include <benchmark/benchmark.h>

#include <QFile>

#include "core/address/ftp_credentials.h"
#include "core/harvest/current_page.h"
#include "core/harvest/element_sizes.h"
#include "core/lists/row_list.h"
#include "core/net/ftp_session_pool.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "platform/ftp/ftp_engine.h"
#include "platform/http/network_http_client.h"
#include "support/run_operation.h"

namespace {

QStringList ReadAddresses() {
  QFile file(qEnvironmentVariable("KELVANE_BENCH_ADDRESSES"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void BM_SizeCheck(benchmark::State& state) {
  const QStringList addresses = ReadAddresses();
  if (addresses.isEmpty()) {
    state.SkipWithError("set KELVANE_BENCH_ADDRESSES to a file of addresses");
    return;
  }
  kelvane::Operations operations;
  kelvane::UserSettings user_settings;
  kelvane::CurrentPage current_page;
  kelvane::CommandState buttons;
  kelvane::StatusModel status;
  kelvane::RowList rows;
  kelvane::NetworkHttpClient http;
  kelvane::FtpSessionPool ftp_sessions([] { return std::make_unique<kelvane::FtpEngine>(); });
  kelvane::FtpCredentials credentials;
  kelvane::ElementSizes sizes(operations, user_settings, buttons, status, rows, http,
                              {nullptr, ftp_sessions, credentials});
  // qEnvironmentVariableIntValue gives 0 when the variable is unset or not a number, and qMax
  // turns that, or any negative value, into 1 connection.
  const int connections = qMax(1, qEnvironmentVariableIntValue("KELVANE_BENCH_CONNECTIONS"));
  // The factory builds a new NetworkHttpClient on each call, apart from the `http` client passed
  // to the constructor above.
  sizes.SetConnections(connections,
                       [] { return std::make_unique<kelvane::NetworkHttpClient>(); });
  for (auto _ : state) {
    // Refilling the rows stays outside the timed part, and clearing them first makes every
    // iteration start from the same list of addresses.
    state.PauseTiming();
    rows.Clear();
    for (const QString& address : addresses) rows.Append(address);
    state.ResumeTiming();
    kelvane::bench::RunToEnd(sizes);
  }
  // The last row's annotation and the total show that every request counted.
  state.SetLabel((rows.ShownText(rows.Count() - 1) + "; " + status.Status(2)).toStdString());
  // The item count is iterations × addresses: one iteration over 500 addresses reports 500 items.
  state.SetItemsProcessed(state.iterations() * addresses.size());
}
// One iteration, timed by the wall clock, because most of the time goes to waiting on the network.
BENCHMARK(BM_SizeCheck)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
