#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/server_process.h"

namespace kelvane::testing {

// An account of the pyftpdlib server that sees the whole tree but starts in
// `start_dir` (a path inside the tree, such as "/home/alice").
struct FtpAccount {
  QString user;
  QString password;
  QString start_dir = QStringLiteral("/");
};

// A real FTP server on 127.0.0.1 and a free port, serving a tree the test
// passes in, read-only. Each Start returns false, with the reason in `error`,
// when the server cannot start; the server stops with the object.
class FtpTestServer {
 public:
  // pyftpdlib: anonymous access, plus `account` when it has a user name.
  bool StartPyftpdlib(const QString& root, QString* error, const FtpAccount& account = {});
  // pyftpdlib listening on ::1 only.
  bool StartPyftpdlibOnIpv6(const QString& root, QString* error);
  // The next pyftpdlib server answers a listing of `dir` (a path inside the
  // tree, such as "/pub/private") with "550", as for an unreadable directory.
  void RefuseListing(const QString& dir) { refused_ << dir; }
  // The next pyftpdlib server also gets these options ("--per-ip", "2"); so do
  // vsftpd, proftpd and pure-ftpd, which know "--tls" CERT KEY alone.
  void AddOptions(const QStringList& options) { options_ << options; }
  // The next pyftpdlib server answers every reply and opens every data
  // connection `delay_ms` late, as a far server does.
  void ActFar(int delay_ms) { delay_ms_ = delay_ms; }
  // The next pyftpdlib, proftpd or pure-ftpd server refuses more than `count`
  // connections from one address, each in its own way (0: no limit).
  void LimitConnectionsPerAddress(int count) { per_address_ = count; }
  // The next pyftpdlib server greets every session after the first `count`
  // and hangs up at once.
  void DropSessionsAfter(int count) { drop_after_ = count; }
  // vsftpd, started as root so that it locks anonymous users into `root`.
  // Makes the tree readable (and not writable) by the server's ftp user.
  bool StartVsftpd(const QString& root, QString* error);
  // pyftpdlib answering LIST in the DOS style ("04-27-00  12:09PM  <DIR>  name"),
  // offering no MLSD, as such servers do.
  bool StartDos(const QString& root, QString* error);
  // proftpd and pure-ftpd, as scripts/setup_ftp_servers.sh unpacked them,
  // started as root. Like StartVsftpd, they make the tree readable to the
  // ftp user. pure-ftpd cuts a listing after `list_limit` entries (0: its own
  // default, 10000).
  bool StartProftpd(const QString& root, QString* error);
  bool StartPureFtpd(const QString& root, QString* error, int list_limit = 0);
  // Accepts connections and never greets.
  bool StartSilent(QString* error);
  // Answers from a JSON script (see tests/servers/ftp_script_server.py).
  bool StartScripted(const QByteArray& script_json, QString* error);

  void Stop() { process_.Stop(); }
  quint16 Port() const { return process_.Port(); }
  static QString Host() { return QStringLiteral("127.0.0.1"); }
  // The command lines a scripted, pyftpdlib or vsftpd server has received so far.
  QStringList ReceivedCommands() const;

 private:
  bool StartScript(const QString& script, const QStringList& arguments, QString* error);

  ServerProcess process_;
  QStringList PyftpdlibOptions() const;
  QString CommandLog() const;

  QStringList refused_;
  QStringList options_;
  int delay_ms_ = 0;
  int per_address_ = 0;
  int drop_after_ = 0;
  QTemporaryDir scratch_;
};

}  // namespace kelvane::testing
