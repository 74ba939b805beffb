#include "core/harvest/page_fetch.h"

#include <QUrl>

#include "core/harvest/harvest_texts.h"
#include "core/net/transfer_control.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"

namespace kelvane {

qint64 PageLimitBytes(const RunState& run) { return qint64(run.settings.page_limit_mib) << 20; }

PageFetch::PageFetch(RunState& run, TransferControl& transfer) : run_(run), transfer_(transfer) {
  failure_ = QObject::connect(&transfer_, &TransferControl::StateChanged, &transfer_,
                              [this](int state) {
                                if (fetching_ && state == TransferControl::kStateFailed)
                                  failed_ = true;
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
  QObject::disconnect(failure_);
  QObject::disconnect(progress_);
}

FetchedPage PageFetch::FetchPage(const QString& address) {
  FetchedPage page{QString(), address, OperationResult::Done(address)};
  if (transfer_.StillExecuting()) transfer_.Cancel();
  YieldToEvents();
  failed_ = false;
  too_large_ = false;
  fetching_ = true;
  page.source = transfer_.OpenText(QUrl(address));
  while (!failed_ && !too_large_ && !run_.operations.StopRequested()) {
    const QString chunk = transfer_.GetChunk(1024);
    if (chunk.isEmpty()) break;
    page.source += chunk;
  }
  fetching_ = false;
  if (too_large_) {
    page.source.clear();
    page.too_large = true;
    page.result =
        OperationResult::Failure(address, kPageTooLarge.arg(run_.settings.page_limit_mib));
  } else if (failed_) {
    page.result = OperationResult::Failure(address, transfer_.LastError());
  } else if (run_.operations.StopRequested()) {
    page.result = OperationResult::Stopped(address);
  } else if (const QUrl answered = transfer_.FinalUrl();
             !answered.isEmpty() && answered != QUrl(address)) {
    // Compared as addresses: an unredirected fetch keeps the address as it was written.
    page.final_address = answered.toString();
  }
  return page;
}

}  // namespace kelvane
