/*
 * Feeds the mailboxes of a page's mailto links to the taker in slices of about kSliceMilliseconds.
 * Between slices a zero-interval single-shot timer is restarted, so that pending events, including
 * Stop, are handled in between. End stops the timer and drops the reader before finishing.
 */
#include "core/outputs/email_walk.h"

#include <QElapsedTimer>

#include "core/outputs/page_emails.h"

namespace kelvane {

EmailWalk::EmailWalk(Operations& operations, QObject* parent) : Operation(operations, parent) {
  slice_timer_.setSingleShot(true);
  slice_timer_.setInterval(0);
  connect(&slice_timer_, &QTimer::timeout, this, &EmailWalk::Slice);
}

EmailWalk::~EmailWalk() = default;

void EmailWalk::Begin() {
  emails_ = std::make_unique<PageEmails>(source_);
  slice_timer_.start();
}

void EmailWalk::Slice() {
  QElapsedTimer slice;
  slice.start();
  // Each pass handles at least one link, so a slice always makes progress even when it overruns
  // the time limit.
  do {
    if (Stopped()) return End(OperationResult::Stopped(item_));
    const std::optional<QString> address = emails_->Next();
    if (!address) return End(OperationResult::Done(item_));
    for (const QString& mailbox : MailboxesOf(*address)) {
      if (const QString failure = taker_(mailbox); !failure.isEmpty())
        return End(OperationResult::Failure(item_, failure));
    }
  } while (slice.elapsed() < kSliceMilliseconds);
  slice_timer_.start();
}

void EmailWalk::Halt() { End(OperationResult::Stopped(item_)); }

void EmailWalk::End(const OperationResult& result) {
  slice_timer_.stop();
  emails_.reset();
  Finish(result);
}

}  // namespace kelvane
