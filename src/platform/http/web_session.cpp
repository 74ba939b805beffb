/*
 * Builds what a web request sends on the session's behalf: a User-Agent with its control bytes
 * removed, and, per request, a Cookie line from the jar and an optional Referer taken from the
 * referring-page callback.
 */
#include "platform/http/web_session.h"

#include <algorithm>

#include "core/address/address_kind.h"
#include "platform/http/program_user_agent.h"

namespace kelvane {

WebSession::WebSession() : user_agent_(kProgramUserAgent) {}

void WebSession::SetUserAgent(const QByteArray& user_agent) {
  QByteArray clean = user_agent;
  // Control bytes and DEL are dropped so the name cannot break the header line; a value that ends
  // up blank falls back to the program's own name.
  clean.removeIf([](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  user_agent_ = clean.trimmed().isEmpty() ? QByteArray(kProgramUserAgent) : clean.trimmed();
}

QByteArray WebSession::RefererFor(const QUrl& target) const {
  if (!referring_page_) return {};
  const QString page_address = referring_page_();
  if (Classify(page_address) != AddressKind::Web) return {};
  const QUrl page(page_address);
  if (!page.isValid() || page.host().isEmpty()) return {};
  if (page.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
      target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
    return {};
  }
  return page.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

QByteArray WebSession::RequestHeaderLines(const QUrl& target, bool with_referer) const {
  QByteArray lines;
  const QByteArray cookie = cookies_.CookieHeader(target);
  // Each line ends with CRLF, and an empty cookie or referer adds no line at all.
  if (!cookie.isEmpty()) lines += "Cookie: " + cookie + "\r\n";
  const QByteArray referer = with_referer ? RefererFor(target) : QByteArray();
  if (!referer.isEmpty()) lines += "Referer: " + referer + "\r\n";
  return lines;
}

}  // namespace kelvane
