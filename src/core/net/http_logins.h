#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/run/login_question.h"

namespace kelvane {

// The logins of web servers that asked for one (HTTP 401), for this session
// only (never saved): asked once per server and realm, so that a batch of
// items behind one login asks once, and requests that need the same answer
// while it is being asked wait for it instead of asking again.
class HttpLogins {
 public:
  // Asks the user (a password box, ~/.netrc or the terminal); may run a modal
  // dialog. nullopt when no login is given, `why_not` then perhaps saying why.
  using Asker = std::function<std::optional<LoginAnswer>(const LoginQuestion&, QString* why_not)>;
  // The login to send, or nullopt with the reason a person can read.
  using Done = std::function<void(const std::optional<Login>& login, const QString& problem)>;

  void SetAsker(Asker asker) { asker_ = std::move(asker); }

  // The login for `url`'s server and `realm`, one that is not among `tried`
  // (those the server refused for this request): the one known, else the one
  // the address holds, else the one asked for. `done` is called once, perhaps
  // before Obtain returns.
  void Obtain(const QUrl& url, const QString& realm, const QList<Login>& tried, Done done);

  // Forgets every login (Setup's "Forget cookies and logins").
  void Forget() { entries_.clear(); }

 private:
  struct Entry {
    std::optional<Login> login;
    bool asking = false;
    QList<Done> waiting;
  };
  void Ask(const QString& key, const QUrl& url, const QString& realm, const QList<Login>& tried);

  QHash<QString, Entry> entries_;
  Asker asker_;
};

}  // namespace kelvane
