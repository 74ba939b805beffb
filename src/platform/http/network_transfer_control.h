#pragma once

#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <memory>

#include "core/net/transfer_control.h"

namespace kelvane {

// The transfer control on QNetworkAccessManager, for http and https, through the
// proxy that the environment names (EnvProxyFactory).
class NetworkTransferControl : public TransferControl {
  Q_OBJECT

 public:
  explicit NetworkTransferControl(QObject* parent = nullptr);
  ~NetworkTransferControl() override;

  // Certificate authorities trusted besides the system's.
  void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);

  QString OpenText(const QUrl& url) override;
  QString GetChunk(int max_chars) override;
  bool OpenToFile(const QUrl& url, const QString& path) override;
  bool StillExecuting() const override;
  void Cancel() override;
  QString LastError() const override;
  QUrl FinalUrl() const override { return final_url_; }

 private:
  enum class Outcome { Running, Complete, Failed, Cancelled };
  // One open request; a nested open may replace it while its opener still waits.
  struct Job {
    QNetworkReply* reply = nullptr;
    Outcome outcome = Outcome::Running;
    QByteArray body;              // text mode
    std::unique_ptr<QFile> file;  // file mode
    qint64 received = 0;
  };

  std::shared_ptr<Job> Start(const QUrl& url, std::unique_ptr<QFile> file);
  void Wait(const std::shared_ptr<Job>& job);
  void Release(const std::shared_ptr<Job>& job);
  void OnReadyRead(const std::shared_ptr<Job>& job);
  void OnFinished(const std::shared_ptr<Job>& job);
  void End(const std::shared_ptr<Job>& job, Outcome outcome, const QString& error);

  QNetworkAccessManager manager_;
  QList<QSslCertificate> extra_cas_;
  std::shared_ptr<Job> job_;
  QByteArray copy_buffer_;  // from the network to the file
  QString text_;
  qsizetype text_pos_ = 0;
  QString error_;
  QUrl final_url_;
};

}  // namespace kelvane
