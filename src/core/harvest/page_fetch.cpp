/*
 * Fetches a page's text through the shared transfer control. Begin resets the page and starts a
 * text transfer; progress past the limit cancels it. OnTextFinished picks the result in the order
 * too large, stopped, incomplete, complete, and then finishes. Both handlers act only while this
 * fetch is running.
 */
#include "core/harvest/page_fetch.h"

#include <QUrl>

#include "core/harvest/harvest_texts.h"
#include "core/net/transfer_control.h"
#include "core/run/user_settings.h"

namespace kelvane {

qint64 PageLimitBytes(const UserSettings& settings) {
  // Shifting by 20 turns MiB into bytes: 4 gives 4194304. The value is widened first, so large
  // limits do not overflow int.
  return qint64(settings.page_limit_mib) << 20;
}

PageFetch::PageFetch(Operations& operations, const UserSettings& settings,
                     TransferControl& transfer, QObject* parent)
    : Operation(operations, parent), settings_(settings), transfer_(transfer) {
  // The same transfer control also retrieves files: only a running fetch listens.
  connect(&transfer_, &TransferControl::Progress, this,
          [this](qint64 received, qint64) { OnProgress(received); });
  connect(&transfer_, &TransferControl::TextFinished, this, &PageFetch::OnTextFinished);
}

void PageFetch::Begin() {
  // The page starts empty, under the asked address, as Done, so a stop or failure still carries
  // that address.
  page_ = FetchedPage{QString(), address_, OperationResult::Done(address_)};
  too_large_ = false;
  // Stopped before it began: finish without starting a transfer.
  if (Stopped()) return Finish(OperationResult::Stopped(address_));
  transfer_.StartText(QUrl(address_));
}

void PageFetch::Halt() { transfer_.Cancel(); }

void PageFetch::OnProgress(qint64 received) {
  // Only the first pass over the limit cancels: with 4 MiB, 4194305 bytes received trips it, and
  // later progress is ignored.
  if (!Running() || too_large_ || received <= PageLimitBytes(settings_)) return;
  too_large_ = true;
  transfer_.Cancel();
}

void PageFetch::OnTextFinished(bool complete) {
  if (!Running()) return;
  // Checked first: the cancel it caused also ends the transfer incomplete, which would otherwise
  // read as a transfer error.
  if (too_large_) {
    page_.too_large = true;
    page_.result =
        OperationResult::Failure(address_, kPageTooLarge.arg(settings_.page_limit_mib));
  } else if (Stopped()) {
    page_.result = OperationResult::Stopped(address_);
  } else if (!complete) {
    page_.result = OperationResult::Failure(address_, transfer_.LastError());
  } else {
    page_.source = transfer_.TakeText();
    // Compared as addresses: an unredirected fetch keeps the address as it was written.
    if (const QUrl answered = transfer_.FinalUrl();
        !answered.isEmpty() && answered != QUrl(address_))
      page_.final_address = answered.toString();
  }
  Finish(page_.result);
}

}  // namespace kelvane
