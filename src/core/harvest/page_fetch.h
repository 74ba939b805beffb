#pragma once

#include <QMetaObject>
#include <QString>

#include "core/shell/operation_result.h"

namespace kelvane {

struct RunState;
class TransferControl;

// A page's source as far as it arrived, the address that answered (the one
// asked for, unless the server redirected a fetch that succeeded), and how the
// fetch ended.
struct FetchedPage {
  QString source;
  QString final_address;
  OperationResult result;
  bool too_large = false;  // failed because the page passed the run's page limit
};

// Fetches the source of a web page through the transfer control.
class PageFetch {
 public:
  PageFetch(RunState& run, TransferControl& transfer);
  ~PageFetch();
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  // A stop ends the fetch early. A page larger than the run's page limit is
  // a failure and gives nothing: its reading ends as it passes the limit.
  FetchedPage FetchPage(const QString& address);

  TransferControl& Transfer() { return transfer_; }

 private:
  RunState& run_;
  TransferControl& transfer_;
  QMetaObject::Connection failure_;
  QMetaObject::Connection progress_;
  bool fetching_ = false;
  bool failed_ = false;
  bool too_large_ = false;
};

// The run's page limit in bytes.
qint64 PageLimitBytes(const RunState& run);

}  // namespace kelvane
