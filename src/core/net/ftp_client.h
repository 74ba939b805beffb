#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include "core/run/ftp_encryption.h"

namespace kelvane {

// What one data event hands over: the state of the running transfer, its byte
// counts and, for a directory listing, the piece of text that has just arrived.
struct FtpTransferData {
  enum State {
    kBegun = 1,        // the transfer has begun
    kDataArrived = 3,  // data has arrived
    kFailed = 4,       // the transfer failed or was cancelled
    kEnded = 5,        // the transfer has ended
  };

  int state = kBegun;
  qint64 total = 0;        // announced size; 0 when the server did not announce one
  qint64 transferred = 0;  // bytes received so far
  bool size_announced = false;  // the "150" reply gave the size, SIZE asked or not
  qint64 resumed_from = 0; // a retrieval that continues an earlier one's file: from this byte
  QString text;            // listing text of this event (empty for a file transfer)

  QString GetData() const { return text; }
};

// An interactive FTP session: connect, log in, move around, list and retrieve.
// Every call returns at once; results come back through the events below, which
// are delivered from the event loop (never from inside a call), so a handler may
// issue the next command or wait in a nested event loop. Paths are address text:
// the client sends them as FtpPathBytes gives them (core/address/ftp_name_text.h).
class FtpClient : public QObject {
  Q_OBJECT

 public:
  // Numeric connection state; StateText() gives its text.
  enum State {
    kConnecting = 1,
    kResolvingHost = 2,
    kConnected = 4,
    kDisconnecting = 5,
    kDisconnected = 6,
  };
  // Numeric protocol state; ProtocolStateText() gives its text.
  enum ProtocolState {
    kBase = 0,           // no session
    kAuthorization = 1,  // the server has greeted and expects a log-in
    kTransaction = 2,    // logged in
  };
  // Transfer types for SetTransferType.
  enum TransferType {
    kTypeAscii = 1,
    kTypeBinary = 3,  // the file's bytes arrive unchanged
  };
  // Error numbers of our own (the server's errors carry its reply code). A socket
  // failure is reported as kErrorSocketBase minus QAbstractSocket::SocketError.
  enum ErrorNumber {
    kErrorSocketBase = -1,
    kErrorTimeout = -100,           // no reply or no data within the time limit
    kErrorConnectionClosed = -101,  // the server closed the connection mid-command
    kErrorLocalFile = -102,         // the local file cannot be written
    kErrorBusy = -103,              // a command is already under way
    kErrorNotConnected = -104,      // the command needs a connection or a log-in
    kErrorBadArgument = -105,       // an argument holds a line break
    kErrorBadReply = -106,          // a reply the client cannot use
    kErrorCancelled = -107,         // the transfer was cancelled
    kErrorListingLine = -108,       // a listing line longer than any name needs
    kErrorSecurity = -109,          // TLS failed or is missing: handshake, certificate, refusal
  };

  using QObject::QObject;
  ~FtpClient() override = default;

  virtual int RemotePort() const = 0;
  virtual void SetRemotePort(int port) = 0;

  // Opens the control connection to `host` at RemotePort() (or at `port`, which
  // then becomes the remote port).
  virtual void Connect(const QString& host) = 0;
  virtual void Connect(const QString& host, int port) = 0;

  // How the next Connect secures the session; plain unless set.
  virtual void SetEncryption(FtpEncryption encryption) { Q_UNUSED(encryption); }
  // The TLS version of the control connection, such as "TLS 1.3"; empty when plain.
  virtual QString EncryptionText() const { return {}; }

  virtual int State() const = 0;
  virtual QString StateText() const = 0;  // "Disconnected", "Connected", ...
  virtual int ProtocolState() const = 0;
  virtual QString ProtocolStateText() const = 0;  // "Base", "Authorization", "Transaction"
  // What the status line shows of the protocol state: an encrypted session
  // says so once it is logged in ("Logged in (TLS 1.3)").
  QString ProtocolStateShown() const {
    if (LoggedInEncrypted()) return QStringLiteral("Logged in (%1)").arg(EncryptionText());
    return ProtocolStateText();
  }
  bool LoggedInEncrypted() const {
    return ProtocolState() == kTransaction && !EncryptionText().isEmpty();
  }
  // True while a command runs and until its events have been delivered.
  virtual bool Busy() const = 0;

  // Ends the running command and the connection: a running transfer is aborted
  // (its partial file removed) and the session closed politely.
  virtual void Cancel() = 0;
  // Drops the connection at once, without a word to the server.
  virtual void EndConnection() = 0;

  virtual QString UserName() const = 0;
  virtual void SetUserName(const QString& user) = 0;
  virtual QString Password() const = 0;
  virtual void SetPassword(const QString& password) = 0;
  virtual void LogIn(const QString& user, const QString& password) = 0;

  virtual void SetTransferType(int type) = 0;
  // Stores the remote file at `local_path`; nothing is left there when it fails.
  // SIZE goes first unless SetSizeBeforeRetrieve(false): then the total is
  // what the server's "150" announces, if anything.
  virtual void GetFile(const QString& remote_path, const QString& local_path) = 0;
  // One reply less per file, for a far server: several files at once show
  // their bytes, and a size the server announces still checks the end.
  virtual void SetSizeBeforeRetrieve(bool ask) { Q_UNUSED(ask); }
  // Whether the stored file takes the server's modification time: the time
  // the listing gave when `listed` is valid, else MDTM's answer, asked before
  // RETR when the server offers it (FEAT, asked once per connection).
  virtual void SetServerTimeKept(bool keep, const QDateTime& listed = {}) {
    Q_UNUSED(keep);
    Q_UNUSED(listed);
  }
  // The next GetFile keeps its staged file, with a record naming `address`
  // (the file's address without a password) and the server's size and
  // modification time, when it fails or is cancelled; and it continues such a
  // file left earlier (REST, then RETR) when the server's size and time still
  // match the record. A refused REST starts the file over. Empty: neither.
  virtual void SetResumeAddress(const QString& address) { Q_UNUSED(address); }
  // Lists `path` (the current directory when empty) through the data event.
  // Servers read a path argument as a pattern or as options: a crawl goes
  // into each directory and lists it without one.
  virtual void ListDirectory(const QString& path) = 0;
  // Lists the current directory with MLSD ("fact=value;... name" lines).
  virtual void ListMachineDirectory() = 0;
  virtual void ChangeDirectory(const QString& path) = 0;
  // Goes into `path` and lists it there (MLSD when `machine`, else a bare
  // LIST), asking for the data connection without waiting for CWD's answer:
  // a round trip less per directory. A refused CWD gives only the error, no
  // data event, and LastReplyText holds its reply.
  virtual void ListDirectoryIn(const QString& path, bool machine) = 0;
  // Sends FEAT; afterwards MachineListingOffered tells whether MLSD can be used.
  virtual void AskFeatures() = 0;
  virtual bool MachineListingOffered() const = 0;
  // Sends SIZE; FileSizeReply follows, and LastFileSize then holds the answer,
  // -1 when there is none (LastReplyText says why).
  virtual void AskFileSize(const QString& path) = 0;
  virtual qint64 LastFileSize() const = 0;
  // Sends MDTM; FileTimeReply follows, and LastFileTime then holds the
  // server's time (UTC), invalid when there is none (LastReplyText says why).
  virtual void AskFileTime(const QString& path) { Q_UNUSED(path); }
  virtual QDateTime LastFileTime() const { return {}; }
  virtual void GoToParentDirectory() = 0;
  virtual void AskCurrentDirectory() = 0;

  // The server's last reply line, code included.
  virtual QString LastReplyText() const = 0;

  // 1: a data event for every piece that arrives (listing text, file progress);
  // 0: only the begin and end events.
  virtual int NotificationMode() const = 0;
  virtual void SetNotificationMode(int mode) = 0;
  // True: the whole listing is also kept and handed over with the end event.
  virtual bool ListingToBuffer() const = 0;
  virtual void SetListingToBuffer(bool keep) = 0;

  // Longest wait, in seconds, for a reply or for data before the command fails
  // with kErrorTimeout and the connection is closed; 0 waits for ever.
  virtual int Timeout() const = 0;
  virtual void SetTimeout(int seconds) = 0;

 signals:
  void Error(int number, const QString& description);
  void StateChanged();
  void ProtocolStateChanged();
  void DataEvent(const kelvane::FtpTransferData& data);
  void TransferTypeCompleted();
  void DirectoryReply();
  void FileSizeReply();
  void FileTimeReply();
  // Busy() has just turned false: the command under way (or the connection)
  // has ended and its events have gone out, so the next command may follow.
  // A command that ends without an event of its own (CDUP, FEAT) ends here.
  void BusyEnded();
};

}  // namespace kelvane

Q_DECLARE_METATYPE(kelvane::FtpTransferData)
