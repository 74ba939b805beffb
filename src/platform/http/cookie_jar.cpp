/*
 * Wraps QNetworkCookieJar so that each cookie change is announced, and lets several network
 * managers share one jar. Additions and removals pass through the overridden insertCookie and
 * deleteCookie, which emit CookieAdded and CookieRemoved; while replacing_ is set, a deletion is
 * not announced. CookieJarView forwards its manager's lookups and stores to the shared jar.
 */
#include "platform/http/cookie_jar.h"

#include <QDateTime>
#include <algorithm>

namespace kelvane {
namespace {

// A byte that would end the header line or the cookie is never sent.
bool FitsAHeader(const QByteArray& text) {
  // A semicolon separates pairs in the Cookie header, so a name or value holding one would be read
  // as two cookies.
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == ';'; });
}

}  // namespace

QByteArray CookieJar::CookieHeader(const QUrl& url) const {
  QByteArrayList pairs;
  for (const QNetworkCookie& cookie : cookiesForUrl(url)) {
    if (!FitsAHeader(cookie.name()) || !FitsAHeader(cookie.value())) continue;
    pairs << cookie.name() + '=' + cookie.value();
  }
  return pairs.join("; ");
}

void CookieJar::TakeSetCookies(const QUrl& url, const QList<QByteArray>& set_cookie_values) {
  QList<QNetworkCookie> cookies;
  // One Set-Cookie value may hold several cookies; all go to setCookiesFromUrl in one call, which
  // applies the base class's domain checks.
  for (const QByteArray& value : set_cookie_values) cookies += QNetworkCookie::parseCookies(value);
  if (!cookies.isEmpty()) setCookiesFromUrl(cookies, url);
}

bool CookieJar::Holds(const QNetworkCookie& cookie) const {
  const QList<QNetworkCookie> all = allCookies();
  return std::find(all.begin(), all.end(), cookie) != all.end();
}

void CookieJar::Put(const QNetworkCookie& cookie) {
  // An exact copy already held is skipped, so putting an unchanged cookie emits nothing.
  if (cookie.name().isEmpty() || cookie.domain().isEmpty() || Holds(cookie)) return;
  insertCookie(cookie);
}

void CookieJar::Remove(const QNetworkCookie& cookie) { deleteCookie(cookie); }

void CookieJar::Clear() {
  // Iterates a copy of the list, so deleting during the loop is allowed.
  for (const QNetworkCookie& cookie : allCookies()) deleteCookie(cookie);
}

bool CookieJar::insertCookie(const QNetworkCookie& cookie) {
  const QList<QNetworkCookie> all = allCookies();
  // Looked up before the insert, because the base call changes the stored list.
  const bool had_namesake = std::any_of(all.begin(), all.end(), [&](const QNetworkCookie& c) {
    return c.hasSameIdentifier(cookie);
  });
  // The base class removes the namesake first: that is no removal to announce.
  replacing_ = true;
  const bool added = QNetworkCookieJar::insertCookie(cookie);
  replacing_ = false;
  if (added) {
    emit CookieAdded(cookie);
  } else if (had_namesake) {
    emit CookieRemoved(cookie);  // an expired cookie deletes its namesake
  }
  return added;
}

bool CookieJar::deleteCookie(const QNetworkCookie& cookie) {
  const bool removed = QNetworkCookieJar::deleteCookie(cookie);
  if (removed && !replacing_) emit CookieRemoved(cookie);
  return removed;
}

QList<QNetworkCookie> CookieJarView::cookiesForUrl(const QUrl& url) const {
  return shared_.cookiesForUrl(url);
}

bool CookieJarView::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
  return shared_.setCookiesFromUrl(cookies, url);
}

}  // namespace kelvane
