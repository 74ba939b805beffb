#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include "core/net/transfer_failure.h"
#include "core/net/stored_copy.h"

namespace kelvane {

// The transfer control: fetches one address at a time, either as text (the page
// source) or into a file (a retrieval). A start returns at once and the end is
// signalled from the event loop; Cancel ends the open request at once.
class TransferControl : public QObject {
  Q_OBJECT

 public:
  // State numbers of StateChanged.
  static constexpr int kStateFailed = 11;
  static constexpr int kStateComplete = 12;

  using QObject::QObject;

  // Fetches `url` as text without waiting: TextFinished follows from the
  // event loop, and TakeText then hands over the decoded document.
  virtual void StartText(const QUrl& url) = 0;
  // The document of the last StartText that completed; empty after a failure
  // or a Cancel, and after it was taken.
  virtual QString TakeText() = 0;

  // Streams the body of `url` into a new file at `path`, staged under a
  // temporary name until complete; an existing file there is never replaced.
  // Returns at once, and FileFinished follows from the event loop: true when
  // the whole body was stored; on a failure or a cancel nothing is kept under
  // `path`, and a staged file that has its record stays to be resumed by the
  // next retrieval of `url` to `path` (Resumed then says where it continued).
  // Progress reports the count as data arrives. Several controls may stream
  // at once, one transfer each.
  virtual void StartToFile(const QUrl& url, const QString& path) = 0;
  // As StartToFile, for an address whose document may be the one `stored`
  // describes: the body is asked for only if the server's copy changed since
  // the stored one's time (one conditional request, no HEAD before it), and
  // FileUnchanged ends the transfer instead of FileFinished when the server's
  // answer says the stored file is its copy; nothing is then kept at `path`.
  virtual void StartToFileIfChanged(const QUrl& url, const QString& path,
                                    const StoredCopy& stored) {
    Q_UNUSED(stored);
    StartToFile(url, path);
  }
  // The size and time the server gave with the last file's answer; unknown
  // facts are -1 and an invalid time.
  virtual CopyFacts ServerFacts() const { return {}; }
  // The file name the last file's answer suggested (Content-Disposition), as
  // the server wrote it; empty when it suggested none.
  virtual QString SuggestedName() const { return {}; }

  // True while a request is open.
  virtual bool StillExecuting() const = 0;
  // Ends the open request at once; it counts as neither failed nor complete.
  virtual void Cancel() = 0;
  // Why the last transfer failed; empty after a success.
  virtual QString LastError() const = 0;
  // What the last failed transfer ran into, for deciding on another try.
  virtual TransferFailure LastFailure() const { return {}; }
  // The address that answered the last open, after any redirects; empty when
  // not known, which means the address that was asked for.
  virtual QUrl FinalUrl() const { return {}; }
  // Closes the connections kept open for a next request (the batch has ended).
  virtual void CloseIdleConnections() {}

 signals:
  // kStateFailed: a network or TLS error, or an HTTP status of 400 or more.
  void StateChanged(int state);
  // Bytes received so far, and the announced total (0 when not announced).
  void Progress(qint64 received, qint64 total);
  // A StartToFile continues a staged file left earlier, from byte `offset`;
  // Progress counts from there.
  void Resumed(qint64 offset);
  // The end of a StartToFile: true when the whole body was stored, false on a
  // failure (LastError says why) or a Cancel.
  void FileFinished(bool stored);
  // The end of a StartToFileIfChanged whose stored copy is the server's: no body was stored.
  void FileUnchanged();
  // The end of a StartText: true when the whole document arrived (TakeText
  // has it), false on a failure (LastError says why) or a Cancel.
  void TextFinished(bool complete);
};

}  // namespace kelvane
