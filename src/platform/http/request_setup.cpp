#include "platform/http/request_setup.h"

#include "platform/http/program_user_agent.h"
#include "platform/tls_trust.h"

namespace kelvane {

QNetworkRequest MakeRequest(const QUrl& url, const QList<QSslCertificate>& extra_cas,
                            bool exact_bytes) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(kInactivityTimeoutMs);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kProgramUserAgent));
  if (exact_bytes) request.setRawHeader("Accept-Encoding", "identity");
  // Set on every request: a redirect may lead from http to https.
  if (!extra_cas.isEmpty()) request.setSslConfiguration(TrustingConfiguration(extra_cas));
  return request;
}

int HttpStatus(const QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// After a redirect the network layer joins the headers of all responses with
// commas ("Content-Length: 0, 1895"); the last value is the final response's.
static QByteArray LastHeaderValue(const QNetworkReply* reply, const QByteArray& name) {
  const QByteArray value = reply->rawHeader(name);
  return value.mid(value.lastIndexOf(',') + 1).trimmed();
}

qint64 AnnouncedLength(const QNetworkReply* reply) {
  bool ok = false;
  const qint64 length = LastHeaderValue(reply, "Content-Length").toLongLong(&ok);
  return ok && length > 0 ? length : 0;
}

QByteArray ContentType(const QNetworkReply* reply) {
  return LastHeaderValue(reply, "Content-Type");
}

QString FailureText(const QNetworkReply* reply) {
  const int status = HttpStatus(reply);
  if (status >= 400) {
    const QString reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed();
  }
  // Only the request's own transfer timeout aborts it; a cancel of ours is never heard.
  if (reply->error() == QNetworkReply::OperationCanceledError)
    return QStringLiteral("nothing arrived for %1 s").arg(kInactivityTimeoutMs / 1000);
  if (reply->error() != QNetworkReply::NoError) return reply->errorString();
  return {};
}

}  // namespace kelvane
