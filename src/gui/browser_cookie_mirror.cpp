#include "gui/browser_cookie_mirror.h"

#include <QWebEngineCookieStore>

#include "platform/http/cookie_jar.h"

namespace kelvane {
namespace {

// The browser's store takes a cookie without a leading dot as one for that
// domain and its subdomains; a cookie for one host goes without a domain, with
// the host as its origin.
std::pair<QNetworkCookie, QUrl> ForTheStore(const QNetworkCookie& cookie) {
  if (cookie.domain().startsWith(u'.')) return {cookie, QUrl()};
  QNetworkCookie host_only = cookie;
  host_only.setDomain(QString());
  QUrl origin;
  origin.setScheme(cookie.isSecure() ? QStringLiteral("https") : QStringLiteral("http"));
  origin.setHost(cookie.domain());
  origin.setPath(QStringLiteral("/"));
  return {host_only, origin};
}

}  // namespace

BrowserCookieMirror::BrowserCookieMirror(QWebEngineCookieStore& store, CookieJar& jar,
                                         QObject* parent)
    : QObject(parent), store_(store), jar_(jar) {
  connect(&store_, &QWebEngineCookieStore::cookieAdded, this,
          [this](const QNetworkCookie& cookie) { FromBrowser(cookie, true); });
  connect(&store_, &QWebEngineCookieStore::cookieRemoved, this,
          [this](const QNetworkCookie& cookie) { FromBrowser(cookie, false); });
  connect(&jar_, &CookieJar::CookieAdded, this,
          [this](const QNetworkCookie& cookie) { ToBrowser(cookie, true); });
  connect(&jar_, &CookieJar::CookieRemoved, this,
          [this](const QNetworkCookie& cookie) { ToBrowser(cookie, false); });
  for (const QNetworkCookie& cookie : jar_.AllCookies()) ToBrowser(cookie, true);
}

void BrowserCookieMirror::FromBrowser(const QNetworkCookie& cookie, bool added) {
  from_browser_ = true;
  added ? jar_.Put(cookie) : jar_.Remove(cookie);
  from_browser_ = false;
}

void BrowserCookieMirror::ToBrowser(const QNetworkCookie& cookie, bool added) {
  if (from_browser_) return;
  const auto [stored, origin] = ForTheStore(cookie);
  added ? store_.setCookie(stored, origin) : store_.deleteCookie(stored, origin);
}

}  // namespace kelvane
