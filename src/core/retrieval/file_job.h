#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include "core/net/transfer_failure.h"
#include "core/net/stored_copy.h"
#include "core/run/operation_result.h"

namespace kelvane {

// One item of a retrieval batch: started, it reports its bytes and then, once,
// how it ended (from the event loop, never inside Start). Stop ends it at once
// and leaves nothing under the final name (a web or FTP file's staged part
// stays to be resumed); no Finished follows a Stop.
class FileJob : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void Start() = 0;
  virtual void Stop() = 0;

  // After a failed Finished: what the try ran into, for deciding on another.
  const TransferFailure& Failure() const { return failure_; }
  // After a done Finished: the name the server suggested for the file, as it
  // wrote it; empty when it suggested none.
  const QString& SuggestedName() const { return suggested_name_; }

 signals:
  void Progress(qint64 done, qint64 total);
  // A step worth a word on the status line ("Logging in to FTP Site").
  void Phase(const QString& text);
  // The item continues a file an earlier retrieval left, from byte `offset`.
  void Resumed(qint64 offset);
  // The server's copy has been measured against the file stored under the
  // wanted name: with Skip, the Done that follows stored nothing; with
  // Replace, the file it stores is to take the stored one's place.
  void ExistingChosen(kelvane::ExistingChoice choice);
  // Done with the stored file's path, or Failed with why. `refused` marks an
  // FTP server that refused the session itself, so that the item may wait
  // for another.
  void Finished(const OperationResult& result, bool refused);

 protected:
  TransferFailure failure_;
  QString suggested_name_;
};

}  // namespace kelvane
