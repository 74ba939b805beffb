#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace kelvane {

// The cookies of one session, shared by every web request of the engine
// (domain, path, secure and expiry matching are QNetworkCookieJar's). Every
// change is announced, so that a face can mirror the jar with the browser's
// store; a cookie put again unchanged announces nothing, which ends an echo
// between two mirrored stores.
class CookieJar : public QNetworkCookieJar {
  Q_OBJECT

 public:
  using QNetworkCookieJar::QNetworkCookieJar;

  QList<QNetworkCookie> AllCookies() const { return allCookies(); }
  // The value of a Cookie header for a request of `url`; empty when none is due.
  QByteArray CookieHeader(const QUrl& url) const;
  // The Set-Cookie values of a response from `url`; a cookie the address may
  // not set (another domain, a public suffix) is ignored.
  void TakeSetCookies(const QUrl& url, const QList<QByteArray>& set_cookie_values);
  // Adds or replaces a cookie whose domain is already settled (from the
  // browser's store or a cookie file); an expired one removes its namesake.
  void Put(const QNetworkCookie& cookie);
  void Remove(const QNetworkCookie& cookie);
  void Clear();

  bool insertCookie(const QNetworkCookie& cookie) override;
  bool deleteCookie(const QNetworkCookie& cookie) override;

 signals:
  void CookieAdded(const QNetworkCookie& cookie);
  void CookieRemoved(const QNetworkCookie& cookie);

 private:
  bool Holds(const QNetworkCookie& cookie) const;

  bool replacing_ = false;
};

// A jar for one QNetworkAccessManager (which owns and deletes its jar) that
// keeps nothing itself: every cookie goes to and comes from the shared jar.
class CookieJarView : public QNetworkCookieJar {
 public:
  explicit CookieJarView(CookieJar& shared) : shared_(shared) {}

  QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
  bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;

 private:
  CookieJar& shared_;
};

}  // namespace kelvane
