#pragma once

#include <QString>

namespace kelvane {

struct RunState;
class StatusModel;
class TransferControl;

// Fetches one web address into the destination directory under a name that
// never overwrites, streaming the body to the file. A "mailto:" item is not
// fetched: a one-line text file holding the link, named by its e-mail address,
// stands for it.
class HttpRetrieval {
 public:
  HttpRetrieval(RunState& run, StatusModel& status, TransferControl& transfer);

  // True when the item was not retrieved; the name used is left in
  // `retrieved_name`. Nothing is kept after a failure.
  bool RetrieveHttp(const QString& address, QString* retrieved_name);
  // Why the last retrieval failed, as a person can act on it; empty when it
  // did not fail.
  const QString& FailureReason() const { return reason_; }
  // The status line's text for the last failure.
  const QString& LastFailureText() const { return failure_text_; }
  // "Error retrieving file : address (reason)": which file, and why.
  static QString FailureText(const QString& address, const QString& reason);

 private:
  bool Fetch(const QString& address, const QString& path);

  RunState& run_;
  StatusModel& status_;
  TransferControl& transfer_;
  QString reason_;  // why the last retrieval failed
  QString failure_text_;
};

}  // namespace kelvane
