#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "core/run/ftp_encryption.h"

namespace kelvane {

class FtpClient;

// Who a session is for: a server and a login. Sessions are shared by items of
// the same host, port and user.
struct FtpLogin {
  QString host;
  int port = 21;
  QString user;
  QString password;
  FtpEncryption encryption = FtpEncryption::kNever;

  QString ServerKey() const { return host + u'\n' + QString::number(port); }
  QString Key() const {
    return ServerKey() + u'\n' + user + u'\n' + password + u'\n' +
           QString::number(int(encryption));
  }
};

// True for an error that a new session may mend: the server ended the old
// one (a close, a 421, a socket failure), not a refusal of the command.
bool SessionLostBy(int error_number);

// One FTP control connection that serves item after item: connect, log in and
// binary type once, then one command (RETR, SIZE) per item.
class FtpSession : public QObject {
  Q_OBJECT

 public:
  FtpSession(std::unique_ptr<FtpClient> client, const FtpLogin& login);
  ~FtpSession() override;

  FtpClient& Client() { return *client_; }
  const FtpLogin& Login() const { return login_; }
  // Logged in, binary, and no command under way.
  bool Ready() const;
  // True once it has served an item: a failure may then be the server having
  // closed an idle session, which a new one mends.
  bool Used() const { return used_; }
  void MarkUsed() { used_ = true; }
  // Whether this server's "150" replies announce the file's size, once a
  // transfer without SIZE has shown it.
  enum class Announces { Unknown, Yes, No };
  Announces AnnouncesSizes() const { return announces_sizes_; }
  void SetAnnouncesSizes(Announces announces) { announces_sizes_ = announces; }
  bool Opening() const { return opening_; }

  // Connects, logs in and sets the binary type (whatever of it is still to
  // do); Opened or OpenFailed follows from the event loop.
  void Open(int timeout_seconds);
  // Ends the session politely.
  void Close();

 signals:
  void Opened();
  // `number` is the server's reply code or the client's error number.
  // `refused` is set when it failed before the log-in was accepted: the
  // server may be refusing one more session (a 421 greeting, a close).
  void OpenFailed(int number, const QString& reason, bool refused);
  // Logged in over TLS; `shown` says so: "Logged in (TLS 1.3)".
  void EncryptedLogIn(const QString& shown);

 private:
  void OnProtocolStateChanged();
  void OnError(int number, const QString& description);
  void Fail(int number, const QString& reason);

  std::unique_ptr<FtpClient> client_;
  FtpLogin login_;
  bool opening_ = false;
  bool greeted_ = false;  // this opening has seen the server's welcome
  bool binary_ = false;
  bool logged_in_once_ = false;
  bool used_ = false;
  Announces announces_sizes_ = Announces::Unknown;
};

// The logged-in FTP sessions of a run, lent out one item at a time: at most
// the per-server limit for each server (host and port), fewer when the server
// refuses more. A returned session stays open for the next item and is closed
// after a while without use.
class FtpSessionPool : public QObject {
  Q_OBJECT

 public:
  using ClientMaker = std::function<std::unique_ptr<FtpClient>()>;

  explicit FtpSessionPool(ClientMaker make_client, QObject* parent = nullptr);
  ~FtpSessionPool() override;

  void SetLimitPerServer(int limit);
  int LimitPerServer() const { return limit_; }
  // How long an unused session is kept open.
  void SetIdleSeconds(int seconds) { idle_ms_ = seconds * 1000; }

  // A session for `login` that nobody holds: a logged-in one when there is
  // one, else a new one while the server has fewer than its limit; nullptr
  // when the server's sessions are all lent. Open() it before use.
  FtpSession* Borrow(const FtpLogin& login);
  // Back for the next item; a session that is no longer logged in is dropped.
  void GiveBack(FtpSession* session);
  // The server refused `session` while others of it are open: it is dropped
  // and the server's limit becomes the sessions it still has. True when that
  // happened; false when it was the server's only session, which then fails
  // like any other.
  bool DropRefused(FtpSession* session);
  // Drops a session after a failure that left it unusable.
  void Drop(FtpSession* session);
  // The sessions open (lent or not) to `login`'s server.
  int OpenToServer(const FtpLogin& login) const;
  // Ends every session that nobody holds.
  void CloseIdle();

 signals:
  // A session to `host` logged in over TLS; `shown` says so: "Logged in (TLS 1.3)".
  void EncryptedLogIn(const QString& host, const QString& shown);

 private:
  struct Entry {
    std::unique_ptr<FtpSession> session;
    bool lent = false;
  };
  int LimitOf(const QString& server_key) const;
  void Remove(FtpSession* session);
  void ArmIdleTimer();

  ClientMaker make_client_;
  std::vector<Entry> entries_;
  QHash<QString, int> refused_limits_;  // server key -> sessions it accepts
  int limit_ = 1;
  int idle_ms_ = 30000;
  QTimer idle_timer_;
};

}  // namespace kelvane
