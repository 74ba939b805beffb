#pragma once

#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QUrl>

namespace kelvane {

// How many redirects a request follows before it fails.
constexpr int kMaxRedirects = 20;
// A request on which no byte moves for this long fails instead of waiting forever.
constexpr int kInactivityTimeoutMs = 60000;
// Bytes the network layer may buffer ahead of the reader of a streamed body.
constexpr qint64 kStreamBufferBytes = 4 << 20;

// A GET request that follows redirects (never from https down to http) and
// trusts the system's certificate authorities plus `extra_cas`. With
// `exact_bytes` the server is asked not to compress, so the body arrives as
// it is stored and the announced length is its size.
QNetworkRequest MakeRequest(const QUrl& url, const QList<QSslCertificate>& extra_cas,
                            bool exact_bytes);

// The HTTP status of a reply, 0 before the headers have arrived.
int HttpStatus(const QNetworkReply* reply);
// The announced body length, 0 when not announced.
qint64 AnnouncedLength(const QNetworkReply* reply);
// The Content-Type value of the final response.
QByteArray ContentType(const QNetworkReply* reply);
// A one-line reason why `reply` failed; empty when it has not.
QString FailureText(const QNetworkReply* reply);

}  // namespace kelvane
