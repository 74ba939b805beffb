#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include "platform/http/http_response_parser.h"

namespace kelvane {

// One GET over its own connection (plain or TLS, direct or through an HTTP
// proxy), read strictly by HttpResponseParser. Bounded whatever the server
// does: the head has a size limit and a deadline, and a connection on which
// nothing moves for a while fails.
class HttpExchange : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    int head_timeout_ms = 30000;        // from the start until the head has ended
    int inactivity_timeout_ms = 60000;  // with no byte moving either way
  };

  HttpExchange(const QUrl& url, const QNetworkProxy& proxy,
               const QList<QSslCertificate>& extra_cas, Limits limits,
               QObject* parent = nullptr);

  // What the request's Accept-Encoding offers; "identity" unless set before Start.
  void SetAcceptEncoding(const QByteArray& encodings) { accept_encoding_ = encodings; }

  void Start();
  // Closes the connection; no signal follows.
  void Abort();

  const HttpResponseParser& Response() const { return parser_; }

 signals:
  void HeadArrived();
  // Body bytes, in the order they came.
  void BodyArrived(const QByteArray& piece);
  // The response has ended: complete, or failed with a reason a person can read.
  void Finished(bool complete, const QString& error);

 private:
  QByteArray RequestBytes() const;
  void OnConnected();
  void OnReadyRead();
  void OnDisconnected();
  void OnSocketError();
  void Finish(bool complete, const QString& error);

  QUrl url_;
  QNetworkProxy proxy_;
  QList<QSslCertificate> extra_cas_;
  Limits limits_;
  QSslSocket socket_;
  QTimer head_timer_;
  QTimer idle_timer_;
  HttpResponseParser parser_;
  QByteArray read_buffer_;  // from the socket to the parser
  QString ssl_failure_;
  QByteArray accept_encoding_ = "identity";
  bool through_proxy_ = false;  // plain http sent to a proxy as an absolute address
  bool ended_ = false;
};

}  // namespace kelvane
