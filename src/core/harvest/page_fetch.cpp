#include "core/harvest/page_fetch.h"

#include <QUrl>

#include "core/net/transfer_control.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"

namespace kelvane {

qint64 PageLimitBytes(const RunState& run) { return qint64(run.settings.page_limit_mib) << 20; }

PageFetch::PageFetch(RunState& run, TransferControl& transfer) : run_(run), transfer_(transfer) {
  failed_ = QObject::connect(&transfer_, &TransferControl::StateChanged, &transfer_, [this](int state) {
    if (state == TransferControl::kStateFailed) run_.TransferFailed = -1;
  });
  // The same transfer control also retrieves files: only a page fetch is limited.
  progress_ = QObject::connect(&transfer_, &TransferControl::Progress, &transfer_,
                               [this](qint64 received, qint64) {
                                 if (!fetching_ || received <= PageLimitBytes(run_)) return;
                                 too_large_ = true;
                                 transfer_.Cancel();
                               });
}

PageFetch::~PageFetch() {
  QObject::disconnect(failed_);
  QObject::disconnect(progress_);
}

QString PageFetch::FetchPage(const QString& address) {
  run_.TransferFailed = 0;
  too_large_ = false;
  final_address_ = address;
  if (transfer_.StillExecuting()) transfer_.Cancel();
  YieldToEvents();
  fetching_ = true;
  QString document = transfer_.OpenText(QUrl(address));
  fetching_ = false;
  if (too_large_) {
    run_.TransferFailed = -1;
    return QString();
  }
  while (run_.TransferFailed == 0 && !run_.StopRequested) {
    const QString chunk = transfer_.GetChunk(1024);
    if (chunk.isEmpty()) break;
    document += chunk;
  }
  const QUrl answered = transfer_.FinalUrl();
  // Compared as addresses: an unredirected fetch keeps the address as it was written.
  if (run_.TransferFailed == 0 && !run_.StopRequested && !answered.isEmpty() &&
      answered != QUrl(address))
    final_address_ = answered.toString();
  return document;
}

}  // namespace kelvane
