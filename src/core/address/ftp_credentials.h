#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace kelvane {

// Passwords of logins, so that rows, messages and files can carry "user@host"
// and the rows can still be retrieved: those met during a crawl or in an
// address (kept in memory only, never saved), else, for FTP, the one ~/.netrc
// gives, else the one the user types when asked.
class FtpCredentials {
 public:
  // Asks the user for the password of "user@host"; nullopt when none is given.
  using Asker = std::function<std::optional<QString>(const QString& user_at_host)>;

  void Remember(const QString& user, const QString& host, quint16 port, const QString& password);
  // Remembers the password an address's login gives ("http://alice:pw@host/").
  void RememberLoginOf(const QString& address);
  // The address with the remembered password of its login put back, for the
  // connection alone; as it is when it names none or none is remembered.
  QUrl WithPassword(QUrl url) const;
  // The remembered password only.
  std::optional<QString> PasswordFor(const QString& user, const QString& host, quint16 port) const;
  // Remembered, else from the netrc file, else asked (and then remembered).
  // Without one, `problem` says why: "password needed for user@host".
  std::optional<QString> FindPassword(const QString& user, const QString& host, quint16 port,
                                      QString* problem);
  void SetNetrcPath(const QString& path) { netrc_path_ = path; }
  void SetAsker(Asker asker) { asker_ = std::move(asker); }
  void Clear() { passwords_.clear(); }

 private:
  static QString Key(const QString& user, const QString& host, quint16 port);
  QHash<QString, QString> passwords_;
  QString netrc_path_;  // empty: $HOME/.netrc
  Asker asker_;
};

}  // namespace kelvane
