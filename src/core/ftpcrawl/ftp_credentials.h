#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace kelvane {

// Passwords of FTP logins met during a crawl, kept in memory only, so that the
// rows of a crawl can carry "user@host" and still be retrieved. Never saved.
class FtpCredentials {
 public:
  void Remember(const QString& user, const QString& host, quint16 port, const QString& password);
  std::optional<QString> PasswordFor(const QString& user, const QString& host, quint16 port) const;
  void Clear() { passwords_.clear(); }

 private:
  static QString Key(const QString& user, const QString& host, quint16 port);
  QHash<QString, QString> passwords_;
};

}  // namespace kelvane
