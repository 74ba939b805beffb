/*
 * Hands out a login per server and realm: a remembered one, else one from the address, else one
 * asked for, with requests that arrive during a question queued and all answered by it.
 */
#include "core/net/http_logins.h"

#include <utility>

namespace kelvane {
namespace {

int DefaultPort(const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; }

QString Key(const QUrl& url, const QString& realm) {
  return url.scheme() + QStringLiteral("://") + url.host().toLower() + u':' +
         QString::number(url.port(DefaultPort(url))) + u'\n' + realm;
}

LoginQuestion QuestionFor(const QUrl& url, const QString& realm) {
  QString server = url.host();
  // The port is shown only when it is not the scheme's default, as "host:8080".
  if (url.port(DefaultPort(url)) != DefaultPort(url))
    server += u':' + QString::number(url.port());
  return LoginQuestion{url.host(), server, realm, url.userName()};
}

}  // namespace

void HttpLogins::Obtain(const QUrl& url, const QString& realm, const QList<Login>& tried,
                        Done done) {
  const QString key = Key(url, realm);
  Entry& entry = entries_[key];
  if (entry.login && !tried.contains(*entry.login)) return done(entry.login, QString());
  // A remembered login the server refused is forgotten, so this request asks again.
  entry.login.reset();  // refused
  const Login in_address{url.userName(), url.password()};
  if (!in_address.user.isEmpty() && !in_address.password.isEmpty() &&
      !tried.contains(in_address)) {
    return done(in_address, QString());
  }
  entry.waiting.append(std::move(done));
  // A question already open answers this request too.
  if (entry.asking) return;
  Ask(key, url, realm, tried);
}

void HttpLogins::Ask(const QString& key, const QUrl& url, const QString& realm,
                     const QList<Login>& tried) {
  entries_[key].asking = true;
  const LoginQuestion question = QuestionFor(url, realm);
  QString why_not;
  // A password box runs its own event loop: other requests may ask meanwhile,
  // and wait in the entry.
  const std::optional<LoginAnswer> answer = asker_ ? asker_(question, &why_not) : std::nullopt;
  Entry& entry = entries_[key];  // anew: the table may have changed meanwhile
  entry.asking = false;
  // The callbacks are taken out before any is called, so one that calls Obtain again joins a new
  // question, not this list.
  const QList<Done> waiting = std::exchange(entry.waiting, {});
  const QString who =
      question.user.isEmpty() ? question.server : question.user + u'@' + question.server;
  QString problem;
  if (!answer) {
    problem = QStringLiteral("password needed for ") + who;
    if (!why_not.isEmpty()) problem += QStringLiteral(" (") + why_not + u')';
  } else if (tried.contains(answer->login)) {
    problem = QStringLiteral("the login for %1 was refused")
                  .arg(answer->login.user + u'@' + question.server);
  } else if (answer->remember) {
    // Without remember the login is not stored, but the waiting requests still get it.
    entry.login = answer->login;
  }
  for (const Done& done : waiting) {
    if (problem.isEmpty()) {
      done(answer->login, QString());
    } else {
      done(std::nullopt, problem);
    }
  }
}

}  // namespace kelvane
