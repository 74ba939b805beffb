#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/http/cookie_jar.h"

namespace kelvane {

// What the engine's web requests send as the embedded browser would: the
// session's cookies, the browser's User-Agent, and the page the elements were
// found on as Referer. One per engine; it outlives every request it serves.
class WebSession {
 public:
  WebSession();

  CookieJar& Cookies() { return cookies_; }
  const CookieJar& Cookies() const { return cookies_; }

  // A face with a browser sends the browser's name; kelvane-cli keeps the program's.
  void SetUserAgent(const QByteArray& user_agent);
  QByteArray UserAgent() const { return user_agent_; }

  // The address of the page whose elements are being fetched, asked anew at each request.
  void SetReferringPage(std::function<QString()> page) { referring_page_ = std::move(page); }
  // The Referer for a request of `target`: the referring page without its
  // login and fragment; empty when the page is no web page, or when it is
  // https and the target plain http (a secure page's address never leaks).
  QByteArray RefererFor(const QUrl& target) const;

  // The Cookie and (with `with_referer`) Referer header lines for a request of `target`.
  QByteArray RequestHeaderLines(const QUrl& target, bool with_referer) const;

 private:
  CookieJar cookies_;
  QByteArray user_agent_;
  std::function<QString()> referring_page_;
};

}  // namespace kelvane
