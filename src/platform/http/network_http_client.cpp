#include "platform/http/network_http_client.h"

#include <QNetworkProxy>
#include <QNetworkReply>

#include "platform/http/env_proxy_factory.h"
#include "platform/http/request_setup.h"
#include "platform/http/web_session.h"
#include "platform/tls_trust.h"

namespace kelvane {
NetworkHttpClient::NetworkHttpClient(QObject* parent) : HttpClient(parent) {
  answer_timer_.setSingleShot(true);
  connect(&answer_timer_, &QTimer::timeout, this, [this] {
    Fail(QStringLiteral("no answer within %1 s").arg(answer_timeout_seconds_));
  });
  connect(&slow_watch_, &SlowTransferWatch::TooSlow, this, [this] { Fail(slow_watch_.Reason()); });
}

NetworkHttpClient::~NetworkHttpClient() { Drop(); }

void NetworkHttpClient::SetExtraCaCertificates(const QList<QSslCertificate>& certificates) {
  extra_cas_ = certificates;
}

QList<QSslCertificate> NetworkHttpClient::TrustedCas() const {
  return trust_ ? extra_cas_ + trust_->Certificates() : extra_cas_;
}

// Without a proxy of its own, the environment's proxy rules hold, as for the
// page fetch and the retrieval.
void NetworkHttpClient::SetProxy(bool use_proxy, const QString& host, int port) {
  proxy_.reset();
  if (use_proxy && !host.isEmpty())
    proxy_ = QNetworkProxy(QNetworkProxy::HttpProxy, host, quint16(port));
  if (manager_) ApplyProxy();
}

void NetworkHttpClient::ApplyProxy() {
  if (proxy_) {
    manager_->setProxy(*proxy_);
  } else {
    manager_->setProxyFactory(new EnvProxyFactory);  // the manager owns it
  }
}

QNetworkAccessManager& NetworkHttpClient::Manager() {
  if (!manager_) {
    manager_ = std::make_unique<QNetworkAccessManager>();
    if (session_ != nullptr) manager_->setCookieJar(new CookieJarView(session_->Cookies()));
    ApplyProxy();
  }
  return *manager_;
}

void NetworkHttpClient::StartGet(const QUrl& url) {
  // The request it replaces ends without a "Disconnected" in between, which a
  // waiter would take for the end of the new one.
  Drop();
  begun_ = false;
  total_ = 0;
  QNetworkRequest request = MakeRequest(url, TrustedCas(), /*exact_bytes=*/true);
  if (session_ != nullptr) {
    request.setHeader(QNetworkRequest::UserAgentHeader, session_->UserAgent());
    const QByteArray referer = session_->RefererFor(url);
    if (!referer.isEmpty()) request.setRawHeader("Referer", referer);
  }
  QNetworkReply* reply = Manager().get(request);
  reply->setReadBufferSize(kStreamBufferBytes);
  reply_ = reply;
  connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { OnHeaders(reply); });
  connect(reply, &QNetworkReply::readyRead, this, [this, reply] { OnReadyRead(reply); });
  connect(reply, &QNetworkReply::finished, this, [this, reply] { OnFinished(reply); });
  answer_timer_.start(answer_timeout_seconds_ * 1000);
  slow_watch_.Start();
  SetStates(State::Connecting, ProtocolState::Transaction);
}

void NetworkHttpClient::Cancel() {
  if (!reply_) return;
  Drop();
  SetStates(State::Disconnected, ProtocolState::Base);
}

void NetworkHttpClient::Drop() {
  answer_timer_.stop();
  slow_watch_.Stop();
  if (!reply_) return;
  reply_->disconnect(this);
  if (reply_->isRunning()) reply_->abort();
  reply_->deleteLater();
  reply_ = nullptr;
}

void NetworkHttpClient::Begin(QNetworkReply* reply) {
  // Begun at the headers of a successful response, else at the first data or
  // at the end, when the headers are surely those of the last response and not
  // of a redirect on the way.
  if (begun_ || reply != reply_ || HttpStatus(reply) == 0) return;
  begun_ = true;
  answer_timer_.stop();
  // An error page is not the document: its length is no size.
  total_ = HttpStatus(reply) >= 400 ? 0 : AnnouncedLength(reply);
  SetStates(State::Connected, ProtocolState::Transaction);
  if (reply == reply_) EmitData(HttpData::kBegins, 0, {});
}

void NetworkHttpClient::OnHeaders(QNetworkReply* reply) {
  // The announced size is known here, not only with the first body bytes,
  // which a server may hold back until our delayed acknowledgement.
  const int status = HttpStatus(reply);
  if (status >= 200 && status < 300) Begin(reply);
}

void NetworkHttpClient::OnReadyRead(QNetworkReply* reply) {
  if (reply != reply_) return;
  Begin(reply);
  // The body of an error page is not the document; it is not counted.
  if (reply != reply_ || HttpStatus(reply) >= 400) {
    if (reply == reply_) slow_watch_.Count(reply->skip(reply->bytesAvailable()));
    return;
  }
  while (reply == reply_ && reply->bytesAvailable() > 0) {
    const QByteArray data = reply->read(kStreamBufferBytes);
    slow_watch_.Count(data.size());
    EmitData(HttpData::kArrived, data.size(), data);
  }
}

void NetworkHttpClient::OnFinished(QNetworkReply* reply) {
  if (reply != reply_) return;
  OnReadyRead(reply);
  if (reply != reply_) return;
  const QString failure = FailureText(reply);
  EmitData(failure.isEmpty() ? HttpData::kEnded : HttpData::kFailed, 0, {}, failure);
  if (reply == reply_) Close();
}

void NetworkHttpClient::Fail(const QString& reason) {
  Drop();
  EmitData(HttpData::kFailed, 0, {}, reason);
  SetStates(State::Disconnected, ProtocolState::Base);
}

void NetworkHttpClient::Close() {
  answer_timer_.stop();
  slow_watch_.Stop();
  reply_->deleteLater();
  reply_ = nullptr;
  SetStates(State::Disconnected, ProtocolState::Base);
}

void NetworkHttpClient::SetStates(State state, ProtocolState protocol_state) {
  const bool state_changed = state != state_;
  const bool protocol_changed = protocol_state != protocol_state_;
  state_ = state;
  protocol_state_ = protocol_state;
  if (state_changed) emit StateChanged();
  if (protocol_changed) emit ProtocolStateChanged();
}

void NetworkHttpClient::EmitData(int state, qint64 transferred, const QByteArray& data,
                                 const QString& reason) {
  HttpData event;
  event.state = state;
  event.total = total_;
  event.transferred = transferred;
  event.data = data;
  event.reason = reason;
  emit DataEvent(event);
}

}  // namespace kelvane
