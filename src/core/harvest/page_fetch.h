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
  // The address that answered the last GetDoc: the one asked for, unless the
  // server redirected a fetch that succeeded.
  QString FinalAddress() const { return final_address_; }

  TransferControl& Transfer() { return transfer_; }

 private:
  RunState& run_;
  TransferControl& transfer_;
  QMetaObject::Connection failed_;
  QString final_address_;
};

}  // namespace kelvane
