#pragma once

#include <QNetworkCookie>
#include <QObject>

class QWebEngineCookieStore;

namespace kelvane {

class CookieJar;

// Keeps the browser's cookie store and the engine's jar alike, both ways: a
// cookie the browser gets (a login) is sent by the engine's requests, and one
// an engine request gets is the browser's too. A change that came from the
// other side is not sent back; and the jar ignores a cookie it already holds
// unchanged, which ends the echo of the browser's later notice.
class BrowserCookieMirror : public QObject {
  Q_OBJECT

 public:
  BrowserCookieMirror(QWebEngineCookieStore& store, CookieJar& jar, QObject* parent = nullptr);

 private:
  void FromBrowser(const QNetworkCookie& cookie, bool added);
  void ToBrowser(const QNetworkCookie& cookie, bool added);

  QWebEngineCookieStore& store_;
  CookieJar& jar_;
  bool from_browser_ = false;
};

}  // namespace kelvane
