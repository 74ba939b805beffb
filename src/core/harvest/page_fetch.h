#pragma once

#include <QMetaObject>
#include <QString>

namespace kelvane {

struct RunState;
class TransferControl;

// Fetches the source of a web page through the transfer control (FetchPage).
class PageFetch {
 public:
  PageFetch(RunState& run, TransferControl& transfer);
  ~PageFetch();
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  // The document as far as it arrived; a failure sets TransferFailed, a stop
  // ends the fetch early. A page larger than the run's page limit is a
  // failure and gives nothing: its reading ends as it passes the limit.
  QString FetchPage(const QString& address);
  // The address that answered the last FetchPage: the one asked for, unless the
  // server redirected a fetch that succeeded.
  QString FinalAddress() const { return final_address_; }
  // True when the last FetchPage ended because the page passed the limit.
  bool PageTooLarge() const { return too_large_; }

  TransferControl& Transfer() { return transfer_; }

 private:
  RunState& run_;
  TransferControl& transfer_;
  QMetaObject::Connection failed_;
  QString final_address_;
  QMetaObject::Connection progress_;
  bool fetching_ = false;
  bool too_large_ = false;
};

// The run's page limit in bytes.
qint64 PageLimitBytes(const RunState& run);

}  // namespace kelvane
