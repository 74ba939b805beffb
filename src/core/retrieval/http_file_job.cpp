/*
 * Runs one HTTP retrieval to a file through a TransferControl. Start hooks the control's signals
 * and begins a plain or a conditional transfer. The first of OnFileFinished or OnFileUnchanged to
 * arrive ends the job, unhooks and emits Finished; running_ turns any later one into a no-op. Stop
 * unhooks without emitting.
 */
#include "core/retrieval/http_file_job.h"

#include <QFile>

#include "core/net/transfer_control.h"

namespace kelvane {

HttpFileJob::HttpFileJob(TransferControl& transfer, const QUrl& url, const QString& path,
                         QObject* parent)
    : FileJob(parent), transfer_(transfer), url_(url), path_(path) {}

HttpFileJob::~HttpFileJob() { Unhook(); }

void HttpFileJob::Unhook() {
  QObject::disconnect(progress_);
  QObject::disconnect(finished_);
  QObject::disconnect(resumed_);
  QObject::disconnect(unchanged_);
}

void HttpFileJob::Start() {
  running_ = true;
  // Cleared so that a failure from an earlier run of this job is not reported again.
  failure_ = TransferFailure{};
  // received_ and announced_ are kept for the completeness check in OnFileFinished.
  progress_ = connect(&transfer_, &TransferControl::Progress, this,
                      [this](qint64 received, qint64 total) {
                        received_ = received;
                        announced_ = total;
                        emit Progress(received, total);
                      });
  resumed_ = connect(&transfer_, &TransferControl::Resumed, this, &FileJob::Resumed);
  finished_ = connect(&transfer_, &TransferControl::FileFinished, this,
                      &HttpFileJob::OnFileFinished);
  unchanged_ = connect(&transfer_, &TransferControl::FileUnchanged, this,
                       &HttpFileJob::OnFileUnchanged);
  // With a compared stored copy, the body is asked for only if the server's file changed;
  // otherwise FileUnchanged ends the job.
  if (stored_.Compared()) {
    transfer_.StartToFileIfChanged(url_, path_, stored_);
  } else {
    transfer_.StartToFile(url_, path_);
  }
}

// Unhooked before cancelling, so the cancelled transfer's FileFinished never reaches this job and
// no Finished is emitted.
void HttpFileJob::Stop() {
  running_ = false;
  Unhook();
  if (transfer_.StillExecuting()) transfer_.Cancel();
}

void HttpFileJob::OnFileFinished(bool stored) {
  if (!running_) return;
  running_ = false;
  Unhook();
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
  // A body was stored: it is kept, next to the stored file or in its place.
  if (reason.isEmpty()) suggested_name_ = transfer_.SuggestedName();
  // Any choice other than Replace is reported as KeepBoth.
  if (reason.isEmpty() && stored_.Compared()) {
    const ExistingChoice choice = ChooseForStored(stored_, transfer_.ServerFacts());
    emit ExistingChosen(choice == ExistingChoice::Replace ? choice : ExistingChoice::KeepBoth);
  }
  emit Finished(reason.isEmpty() ? OperationResult::Done(path_)
                                 : OperationResult::Failure(url_.toString(), reason),
                false);
}

void HttpFileJob::OnFileUnchanged() {
  if (!running_) return;
  running_ = false;
  Unhook();
  emit ExistingChosen(ExistingChoice::Skip);
  emit Finished(OperationResult::Done(path_), false);
}

}  // namespace kelvane
