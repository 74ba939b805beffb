#include "platform/http/request_setup.h"

#include <QSslConfiguration>

namespace kelvane {

QNetworkRequest MakeRequest(const QUrl& url, const QList<QSslCertificate>& extra_cas,
                            bool exact_bytes) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(kInactivityTimeoutMs);
  request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Kelvane/3.6"));
  if (exact_bytes) request.setRawHeader("Accept-Encoding", "identity");
  // Set on every request: a redirect may lead from http to https.
  if (!extra_cas.isEmpty()) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(extra_cas);
    request.setSslConfiguration(tls);
  }
  return request;
}

int HttpStatus(const QNetworkReply* reply) {
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

qint64 AnnouncedLength(const QNetworkReply* reply) {
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  return length.isValid() ? length.toLongLong() : 0;
}

QString FailureText(const QNetworkReply* reply) {
  const int status = HttpStatus(reply);
  if (status >= 400) {
    const QString reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed();
  }
  if (reply->error() != QNetworkReply::NoError) return reply->errorString();
  return {};
}

}  // namespace kelvane
