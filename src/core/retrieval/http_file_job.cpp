#include "core/retrieval/http_file_job.h"

#include <QFile>

#include "core/net/transfer_control.h"

namespace kelvane {

HttpFileJob::HttpFileJob(TransferControl& transfer, const QUrl& url, const QString& path,
                         QObject* parent)
    : FileJob(parent), transfer_(transfer), url_(url), path_(path) {}

HttpFileJob::~HttpFileJob() {
  QObject::disconnect(progress_);
  QObject::disconnect(finished_);
  QObject::disconnect(resumed_);
}

void HttpFileJob::Start() {
  running_ = true;
  failure_ = TransferFailure{};
  progress_ = connect(&transfer_, &TransferControl::Progress, this,
                      [this](qint64 received, qint64 total) {
                        received_ = received;
                        announced_ = total;
                        emit Progress(received, total);
                      });
  resumed_ = connect(&transfer_, &TransferControl::Resumed, this, &FileJob::Resumed);
  finished_ = connect(&transfer_, &TransferControl::FileFinished, this,
                      &HttpFileJob::OnFileFinished);
  transfer_.StartToFile(url_, path_);
}

void HttpFileJob::Stop() {
  running_ = false;
  QObject::disconnect(progress_);
  QObject::disconnect(finished_);
  QObject::disconnect(resumed_);
  if (transfer_.StillExecuting()) transfer_.Cancel();
}

void HttpFileJob::OnFileFinished(bool stored) {
  if (!running_) return;
  running_ = false;
  QObject::disconnect(progress_);
  QObject::disconnect(finished_);
  QObject::disconnect(resumed_);
  // A connection that closed early can pass for a complete body: the size the
  // server announced decides.
  QString reason;
  if (!stored) {
    reason = transfer_.LastError();
    failure_ = transfer_.LastFailure();
    if (reason.isEmpty()) reason = QStringLiteral("the transfer was cancelled");
  } else if (announced_ != 0 && received_ != announced_) {
    reason = QStringLiteral("the connection closed before the whole file came");
    failure_ = TransferFailure{TransferFailure::Kind::kDropped};
    QFile::remove(path_);  // ours: it was just given its name
  }
  emit Finished(reason.isEmpty() ? OperationResult::Done(path_)
                                 : OperationResult::Failure(url_.toString(), reason),
                false);
}

}  // namespace kelvane
