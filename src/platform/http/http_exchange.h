#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslCertificate>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "core/net/transfer_failure.h"
#include "core/net/slow_transfer_watch.h"
#include "platform/http/http_response_parser.h"
#include "platform/http/program_user_agent.h"

namespace kelvane {

class TlsTrust;

// One GET (plain or TLS, direct or through an HTTP proxy), read strictly by
// HttpResponseParser, over a new connection or one kept alive from an earlier
// exchange with the same server. Bounded whatever the server does: the head
// has a size limit and a deadline, and a connection on which nothing moves
// for a while, or that trickles (SlowTransferWatch), fails.
class HttpExchange : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    int head_timeout_ms = 30000;        // from the start until the head has ended
    int inactivity_timeout_ms = 60000;  // with no byte moving either way
  };

  // `read_buffer` is lent by the owner for the exchange's life: one buffer
  // serves its exchanges one after another, and no file costs a new one.
  HttpExchange(const QUrl& url, const QNetworkProxy& proxy,
               const QList<QSslCertificate>& extra_cas, Limits limits, QByteArray* read_buffer,
               QObject* parent = nullptr);
  ~HttpExchange() override;

  // What the request's Accept-Encoding offers; "identity" unless set before Start.
  void SetAcceptEncoding(const QByteArray& encodings) { accept_encoding_ = encodings; }
  // Asks for the body from byte `from` on (Range), when `from` > 0; with
  // `if_range` (an ETag or a Last-Modified date) the server sends the whole
  // body instead if its document changed.
  void SetRange(qint64 from, const QByteArray& if_range) {
    range_from_ = from;
    if_range_ = if_range;
  }
  // The Authorization header's value, answering a server's challenge; it
  // replaces the Basic login of the address's user and password.
  void SetAuthorization(const QByteArray& value) { authorization_ = value; }
  // The run's trust, which decides on a certificate no authority vouches for.
  void SetTrust(const TlsTrust* trust) { trust_ = trust; }
  // Asks for the body only if the document changed after `date` (an HTTP date).
  void SetIfModifiedSince(const QByteArray& date) { if_modified_since_ = date; }
  // The session's part of the request: its User-Agent, and header lines
  // ("Name: value\r\n", such as Cookie and Referer) sent as they are.
  void SetUserAgent(const QByteArray& user_agent) { user_agent_ = user_agent; }
  void AddRequestHeaders(const QByteArray& lines) { extra_headers_ += lines; }

  // Sends the request over `kept`, a connection kept alive from an earlier
  // exchange with the same server, or over a new one when it is null. A kept
  // connection that closes before any byte of the answer came (the server
  // ended it while it waited) is replaced once by a new one.
  void Start(std::unique_ptr<QTcpSocket> kept = nullptr);
  // Closes the connection; no signal follows.
  void Abort();
  // After a complete end: the connection, when the response left it fit for
  // another request; null otherwise.
  std::unique_ptr<QTcpSocket> TakeReusableConnection();

  const HttpResponseParser& Response() const { return parser_; }
  // After a failed end: whether it broke, went silent, or failed for good.
  TransferFailure::Kind FailureKind() const { return failure_kind_; }

 signals:
  void HeadArrived();
  // Body bytes, in the order they came.
  void BodyArrived(const QByteArray& piece);
  // The response has ended: complete, or failed with a reason a person can read.
  void Finished(bool complete, const QString& error);

 private:
  QByteArray RequestBytes() const;
  void Connect();
  void Attach();
  void Detach();
  void OnConnected();
  void OnReadyRead();
  void OnDisconnected();
  void OnSocketError();
  bool RetryOnNewConnection();
  void Finish(bool complete, const QString& error);
  void Fail(TransferFailure::Kind kind, const QString& error);

  QUrl url_;
  QNetworkProxy proxy_;
  QList<QSslCertificate> extra_cas_;
  Limits limits_;
  std::unique_ptr<QTcpSocket> socket_;
  QTimer head_timer_;
  QTimer idle_timer_;
  SlowTransferWatch slow_watch_;
  HttpResponseParser parser_;
  QByteArray& read_buffer_;  // from the socket to the parser
  QByteArray body_piece_;
  QString ssl_failure_;
  QByteArray accept_encoding_ = "identity";
  qint64 range_from_ = 0;
  QByteArray if_range_;
  QByteArray if_modified_since_;
  QByteArray user_agent_ = kProgramUserAgent;
  QByteArray extra_headers_;
  QByteArray authorization_;
  const TlsTrust* trust_ = nullptr;
  bool through_proxy_ = false;  // plain http sent to a proxy as an absolute address
  bool kept_ = false;           // over a connection kept from an earlier exchange
  bool answer_begun_ = false;
  bool reusable_ = false;
  bool ended_ = false;
  TransferFailure::Kind failure_kind_ = TransferFailure::Kind::kFinal;
};

}  // namespace kelvane
