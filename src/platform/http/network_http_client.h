#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslCertificate>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/net/http_client.h"
#include "core/net/slow_transfer_watch.h"

namespace kelvane {

class TlsTrust;
class WebSession;

// The HTTP client on QNetworkAccessManager. Without SetProxy it goes direct.
// A request whose answer has not begun within the answer limit, or whose body
// trickles (SlowTransferWatch), fails with that reason.
class NetworkHttpClient : public HttpClient {
  Q_OBJECT

 public:
  static constexpr int kAnswerTimeoutSeconds = 30;

  explicit NetworkHttpClient(QObject* parent = nullptr);
  ~NetworkHttpClient() override;

  // How long the head of an answer is waited for.
  void SetAnswerTimeoutSeconds(int seconds) { answer_timeout_seconds_ = seconds; }
  int AnswerTimeoutSeconds() const { return answer_timeout_seconds_; }

  // Certificate authorities trusted besides the system's.
  void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);
  // The run's trust, asked at each request; it outlives the client.
  void SetTrust(const TlsTrust* trust) { trust_ = trust; }
  QList<QSslCertificate> TrustedCas() const;
  // The session whose cookies, User-Agent and page (as Referer) the requests
  // send and whose jar keeps the cookies they get; it outlives the client.
  // Set before the first request.
  void SetSession(WebSession* session) { session_ = session; }

  void StartGet(const QUrl& url) override;
  void Cancel() override;
  State CurrentState() const override { return state_; }
  ProtocolState CurrentProtocolState() const override { return protocol_state_; }
  void SetProxy(bool use_proxy, const QString& host, int port) override;

 private:
  void Begin(QNetworkReply* reply);
  void OnHeaders(QNetworkReply* reply);
  void OnReadyRead(QNetworkReply* reply);
  void OnFinished(QNetworkReply* reply);
  // Ends the open request as failed, with `reason`.
  void Fail(const QString& reason);
  // Closes the finished request and reports the client idle again.
  void Close();
  // Ends the open request without reporting anything.
  void Drop();
  void SetStates(State state, ProtocolState protocol_state);
  void EmitData(int state, qint64 transferred, const QByteArray& data,
                const QString& reason = QString());

  // Made at the first request: a run that never asks for a size does not pay for it.
  QNetworkAccessManager& Manager();
  void ApplyProxy();

  std::unique_ptr<QNetworkAccessManager> manager_;
  std::optional<QNetworkProxy> proxy_;  // none: the environment's proxy rules
  QList<QSslCertificate> extra_cas_;
  const TlsTrust* trust_ = nullptr;
  WebSession* session_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QTimer answer_timer_;
  SlowTransferWatch slow_watch_;
  int answer_timeout_seconds_ = kAnswerTimeoutSeconds;
  bool begun_ = false;
  qint64 total_ = 0;
  State state_ = State::Disconnected;
  ProtocolState protocol_state_ = ProtocolState::Base;
};

}  // namespace kelvane
