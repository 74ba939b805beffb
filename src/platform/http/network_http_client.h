#pragma once

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>

#include "core/net/http_client.h"

namespace kelvane {

// The HTTP client on QNetworkAccessManager. Without SetProxy it goes direct.
class NetworkHttpClient : public HttpClient {
  Q_OBJECT

 public:
  explicit NetworkHttpClient(QObject* parent = nullptr);
  ~NetworkHttpClient() override;

  // Certificate authorities trusted besides the system's.
  void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);

  void GetDoc(const QUrl& url) override;
  void Cancel() override;
  QString StateText() const override { return state_text_; }
  QString ProtocolStateText() const override { return protocol_text_; }
  void SetProxy(bool use_proxy, const QString& host, int port) override;

 private:
  void Begin(QNetworkReply* reply);
  void OnHeaders(QNetworkReply* reply);
  void OnReadyRead(QNetworkReply* reply);
  void OnFinished(QNetworkReply* reply);
  // Closes the finished request and reports the client idle again.
  void Close();
  // Ends the open request without reporting anything.
  void Drop();
  void SetStates(const QString& state_text, const QString& protocol_text);
  void EmitData(int state, qint64 transferred, const QByteArray& data);

  QNetworkAccessManager manager_;
  QList<QSslCertificate> extra_cas_;
  QPointer<QNetworkReply> reply_;
  bool begun_ = false;
  qint64 total_ = 0;
  QString state_text_ = kDisconnected;
  QString protocol_text_ = kBase;
};

}  // namespace kelvane
