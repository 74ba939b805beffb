#include "platform/http/network_transfer_control.h"

#include <QNetworkReply>

#include "core/shell/event_wait.h"
#include "platform/http/charset_decoding.h"
#include "platform/http/env_proxy_factory.h"
#include "platform/http/request_setup.h"

namespace kelvane {
namespace {

constexpr qsizetype kCopyBufferBytes = 1 << 20;

}  // namespace

NetworkTransferControl::NetworkTransferControl(QObject* parent) : TransferControl(parent) {
  manager_.setProxyFactory(new EnvProxyFactory());
}

NetworkTransferControl::~NetworkTransferControl() { Cancel(); }

void NetworkTransferControl::SetExtraCaCertificates(const QList<QSslCertificate>& certificates) {
  extra_cas_ = certificates;
}

QString NetworkTransferControl::OpenText(const QUrl& url) {
  text_.clear();
  text_pos_ = 0;
  const auto job = Start(url, nullptr);
  Wait(job);
  QString text;
  if (job->outcome == Outcome::Complete) {
    text = DecodeDocument(job->body, ContentType(job->reply));
  }
  Release(job);
  // The whole document is known here, so it is handed back at once; a nested
  // open that replaced this one keeps its own document for GetChunk.
  if (job == job_) {
    text_ = text;
    text_pos_ = text_.size();
  }
  return text;
}

QString NetworkTransferControl::GetChunk(int max_chars) {
  const QString piece = text_.mid(text_pos_, max_chars);
  text_pos_ += piece.size();
  return piece;
}

bool NetworkTransferControl::OpenToFile(const QUrl& url, const QString& path) {
  auto file = std::make_unique<QFile>(path);
  // Pieces arrive in large blocks; a write buffer would only copy them once more.
  if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
    error_ = file->errorString();
    return false;
  }
  const auto job = Start(url, std::move(file));
  Wait(job);
  Release(job);
  return job->outcome == Outcome::Complete;
}

bool NetworkTransferControl::StillExecuting() const {
  return job_ && job_->outcome == Outcome::Running;
}

void NetworkTransferControl::Cancel() {
  if (StillExecuting()) End(job_, Outcome::Cancelled, QString());
}

QString NetworkTransferControl::LastError() const { return error_; }

std::shared_ptr<NetworkTransferControl::Job> NetworkTransferControl::Start(
    const QUrl& url, std::unique_ptr<QFile> file) {
  Cancel();
  error_.clear();
  auto job = std::make_shared<Job>();
  job->file = std::move(file);
  if (job->file && copy_buffer_.isEmpty()) copy_buffer_.resize(kCopyBufferBytes);
  const bool to_file = job->file != nullptr;
  job->reply = manager_.get(MakeRequest(url, extra_cas_, to_file));
  // A file body is drained as it arrives; bounding the buffer keeps memory flat.
  if (to_file) job->reply->setReadBufferSize(kStreamBufferBytes);
  connect(job->reply, &QNetworkReply::readyRead, this, [this, job] { OnReadyRead(job); });
  connect(job->reply, &QNetworkReply::finished, this, [this, job] { OnFinished(job); });
  job_ = job;
  return job;
}

void NetworkTransferControl::Wait(const std::shared_ptr<Job>& job) {
  WaitUntil([&job] { return job->outcome != Outcome::Running; });
}

void NetworkTransferControl::Release(const std::shared_ptr<Job>& job) {
  if (job == job_) final_url_ = job->reply->url();
  job->reply->deleteLater();
  job->reply = nullptr;
  job->body.clear();
}

void NetworkTransferControl::OnReadyRead(const std::shared_ptr<Job>& job) {
  if (job->outcome != Outcome::Running) return;
  QNetworkReply* reply = job->reply;
  // An error page must never be stored as if it were the document. It is read
  // to its end and dropped (aborting here races the network layer's own error
  // report); the end of the reply reports the failure.
  if (HttpStatus(reply) >= 400) {
    reply->skip(reply->bytesAvailable());
    return;
  }
  if (!job->file) {
    job->received += reply->bytesAvailable();
    job->body += reply->readAll();
  } else {
    qint64 n;
    while ((n = reply->read(copy_buffer_.data(), copy_buffer_.size())) > 0) {
      if (job->file->write(copy_buffer_.constData(), n) != n) {
        End(job, Outcome::Failed, job->file->errorString());
        return;
      }
      job->received += n;
    }
  }
  emit Progress(job->received, AnnouncedLength(reply));
}

void NetworkTransferControl::OnFinished(const std::shared_ptr<Job>& job) {
  if (job->outcome != Outcome::Running) return;
  OnReadyRead(job);
  if (job->outcome != Outcome::Running) return;
  const QString failure = FailureText(job->reply);
  if (!failure.isEmpty()) {
    End(job, Outcome::Failed, failure);
  } else if (job->file && !job->file->flush()) {
    End(job, Outcome::Failed, job->file->errorString());
  } else {
    End(job, Outcome::Complete, QString());
  }
}

void NetworkTransferControl::End(const std::shared_ptr<Job>& job, Outcome outcome,
                                 const QString& error) {
  job->outcome = outcome;
  if (outcome != Outcome::Complete) {
    job->reply->disconnect(this);
    if (job->reply->isRunning()) job->reply->abort();
    job->body.clear();
  }
  if (job->file) {
    job->file->close();
    if (outcome != Outcome::Complete) job->file->remove();
  }
  if (job == job_) error_ = error;
  if (outcome == Outcome::Failed) emit StateChanged(kStateFailed);
  if (outcome == Outcome::Complete) emit StateChanged(kStateComplete);
}

}  // namespace kelvane
