/*
 * Starts real FTP servers for tests as Python scripts run by /usr/bin/python3 through
 * ServerProcess. The setters (RefuseListing, AddOptions, ActFar and the limits) only store values,
 * which take effect when a later Start call builds its command line, so they must come first. A
 * scratch directory holds the command log and any JSON script, and ReceivedCommands reads that log
 * back as plain command lines, whichever server format wrote them.
 */
#include "support/ftp_test_server.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kelvane::testing {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// vsftpd serves anonymous users as the ftp user: it must read the tree, and it
// refuses a tree it could write to.
void MakeReadableNotWritable(const QString& root) {
  // Directories become rwxr-xr-x: the owner keeps write access so the test can still clean up,
  // while the group and others can only read and enter.
  const QFileDevice::Permissions dir_permissions =
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
      QFileDevice::ExeOther;
  // Files become rw-r--r--.
  const QFileDevice::Permissions file_permissions = QFileDevice::ReadOwner |
                                                    QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
  QFile::setPermissions(root, dir_permissions);
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    // Links are skipped, since changing permissions through a link would change its target, which
    // may lie outside the tree.
    if (info.isSymLink()) continue;
    QFile::setPermissions(info.filePath(), info.isDir() ? dir_permissions : file_permissions);
  }
}

}  // namespace

bool FtpTestServer::StartScript(const QString& script, const QStringList& arguments,
                                QString* error) {
  // Checked first, so a missing interpreter is reported plainly instead of as a failed process
  // start.
  if (!QFileInfo::exists(kPython)) {
    *error = kPython + QStringLiteral(" is missing");
    return false;
  }
  // The script path comes first, so the interpreter runs it with the remaining arguments.
  return process_.Start(kPython, QStringList{ServerScript(script)} + arguments, error);
}

bool FtpTestServer::StartPyftpdlib(const QString& root, QString* error,
                                   const FtpAccount& account) {
  QStringList arguments{QStringLiteral("--root"), root};
  // An account is added only when it has a user name; the default FtpAccount adds none, which
  // leaves anonymous access only.
  if (!account.user.isEmpty()) {
    arguments << QStringLiteral("--user") << account.user << QStringLiteral("--password")
              << account.password << QStringLiteral("--start") << account.start_dir;
  }
  return StartScript(QStringLiteral("ftp_pyftpd_server.py"), arguments + PyftpdlibOptions(),
                     error);
}

QString FtpTestServer::CommandLog() const {
  // Same path on every call: the servers write here and ReceivedCommands reads it.
  return scratch_.filePath(QStringLiteral("commands.log"));
}

// Options a test never set (an empty list, zero values) are left out, and AddOptions options go
// last.
QStringList FtpTestServer::PyftpdlibOptions() const {
  QStringList options{QStringLiteral("--log"), CommandLog()};
  for (const QString& dir : refused_) options << QStringLiteral("--refuse") << dir;
  // A zero delay, connection limit or drop count adds no option, so zero means the feature is off.
  if (delay_ms_ > 0) options << QStringLiteral("--delay") << QString::number(delay_ms_);
  if (per_address_ > 0) options << QStringLiteral("--per-ip") << QString::number(per_address_);
  if (drop_after_ > 0) options << QStringLiteral("--drop-after") << QString::number(drop_after_);
  return options + options_;
}

bool FtpTestServer::StartPyftpdlibOnIpv6(const QString& root, QString* error) {
  // Passes none of the stored options, so this server writes no command log and ReceivedCommands
  // returns an empty list for it.
  return StartScript(QStringLiteral("ftp_pyftpd_server.py"),
                     {QStringLiteral("--root"), root, QStringLiteral("--host"),
                      QStringLiteral("::1")},
                     error);
}

bool FtpTestServer::StartVsftpd(const QString& root, QString* error) {
  // The permissions change comes before the start, since vsftpd refuses a tree it could write to.
  MakeReadableNotWritable(root);
  // Gets the command log and the AddOptions options, but not the refusals, delay or limits, which
  // PyftpdlibOptions alone turns into options.
  return StartScript(QStringLiteral("ftp_vsftpd_server.py"),
                     QStringList{QStringLiteral("--root"), root, QStringLiteral("--log"),
                                 CommandLog()} + options_,
                     error);
}

bool FtpTestServer::StartDos(const QString& root, QString* error) {
  // The same pyftpdlib script as StartPyftpdlib, plus the DOS flag and every stored option.
  const QStringList arguments{QStringLiteral("--root"), root, QStringLiteral("--dos")};
  return StartScript(QStringLiteral("ftp_pyftpd_server.py"), arguments + PyftpdlibOptions(),
                     error);
}

bool FtpTestServer::StartProftpd(const QString& root, QString* error) {
  MakeReadableNotWritable(root);
  // Passes `--per-ip` even when it is 0, the value that means no limit.
  return StartScript(QStringLiteral("ftp_unpacked_server.py"),
                     QStringList{QStringLiteral("--server"), QStringLiteral("proftpd"),
                                 QStringLiteral("--servers"), QStringLiteral(KELVANE_FTP_SERVERS_DIR),
                                 QStringLiteral("--root"), root, QStringLiteral("--per-ip"),
                                 QString::number(per_address_)} + options_,
                     error);
}

bool FtpTestServer::StartPureFtpd(const QString& root, QString* error, int list_limit) {
  MakeReadableNotWritable(root);
  // A `list_limit` of 0 is passed as it stands.
  return StartScript(QStringLiteral("ftp_unpacked_server.py"),
                     QStringList{QStringLiteral("--server"), QStringLiteral("pure-ftpd"),
                                 QStringLiteral("--servers"), QStringLiteral(KELVANE_FTP_SERVERS_DIR),
                                 QStringLiteral("--root"), root, QStringLiteral("--list-limit"),
                                 QString::number(list_limit), QStringLiteral("--per-ip"),
                                 QString::number(per_address_)} + options_,
                     error);
}

bool FtpTestServer::StartSilent(QString* error) {
  // Gets no other option: no root, no log, no stored settings.
  return StartScript(QStringLiteral("ftp_pyftpd_server.py"), {QStringLiteral("--silent")}, error);
}

bool FtpTestServer::StartScripted(const QByteArray& script_json, QString* error) {
  const QString script_path = scratch_.filePath(QStringLiteral("script.json"));
  QFile script(script_path);
  // A short write counts as a failure, as does a missing scratch directory.
  if (!scratch_.isValid() || !script.open(QIODevice::WriteOnly) ||
      script.write(script_json) != script_json.size()) {
    *error = QStringLiteral("cannot write the server script");
    return false;
  }
  // Closed before the server starts, so the script it reads is complete on disk.
  script.close();
  return StartScript(QStringLiteral("ftp_script_server.py"),
                     {QStringLiteral("--script"), script_path, QStringLiteral("--log"),
                      CommandLog()},
                     error);
}

QStringList FtpTestServer::ReceivedCommands() const {
  QFile log(CommandLog());
  // An empty list when no log has been written yet.
  if (!log.open(QIODevice::ReadOnly)) return {};
  QStringList commands;
  // vsftpd's lines: ... FTP command: Client "127.0.0.1", "RETR a.bin"
  static const QString kVsftpdMark = QStringLiteral("FTP command: Client \"");
  for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    // Lines without the vsftpd mark are taken to be bare commands and are kept whole.
    if (!line.contains(kVsftpdMark)) {
      commands << line;
      continue;
    }
    const qsizetype start = line.indexOf(QStringLiteral("\", \"")) + 4;
    if (start >= 4 && line.endsWith(u'"')) commands << line.mid(start, line.size() - start - 1);
  }
  return commands;
}

}  // namespace kelvane::testing
