#pragma once

#include <QMetaObject>
#include <QString>

namespace kelvane {

struct RunState;
class TransferControl;

// Fetches the source of a web page through the transfer control (GetDoc).
class PageFetch {
 public:
  PageFetch(RunState& run, TransferControl& transfer);
  ~PageFetch();
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  // The document as far as it arrived; a failure sets TransferFailed, a stop
  // ends the fetch early.
  QString GetDoc(const QString& address);

  TransferControl& Transfer() { return transfer_; }

 private:
  RunState& run_;
  TransferControl& transfer_;
  QMetaObject::Connection failed_;
};

}  // namespace kelvane
