/*
 * Retrieves one FTP file over a borrowed session. Start hooks the session's open signals and the
 * client's data and error signals, then calls Get at once on a ready session or opens it first.
 * When a stored copy has been compared and not yet checked, Get first runs FtpServerFacts, and
 * ChooseForStored decides whether to Skip or carry on to RETR. A reused session that turns out
 * lost is opened once more, guarded by reopened_. Every other outcome passes through End, which
 * unhooks, removes a partial file on failure and emits Finished.
 */
#include "core/retrieval/ftp_file_job.h"

#include <QFile>
#include <QFileInfo>

#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/retrieval/ftp_server_facts.h"
#include "core/retrieval/ftp_session_phases.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/retrieval/retry_rule.h"

namespace kelvane {

FtpFileJob::FtpFileJob(FtpSession& session, const QString& remote_path, const QString& local_path,
                       int timeout_seconds, qint64 listed_size, QObject* parent)
    : FileJob(parent),
      session_(session),
      remote_path_(remote_path),
      local_path_(local_path),
      timeout_seconds_(timeout_seconds),
      listed_size_(listed_size) {}

FtpFileJob::~FtpFileJob() {
  Unhook();
  // The facts object may be inside its own signal, so it is released from the unique_ptr and
  // deleted from the event loop instead.
  if (server_facts_) server_facts_.release()->deleteLater();
}

void FtpFileJob::Unhook() {
  for (const auto& hook : hooks_) QObject::disconnect(hook);
  hooks_.clear();
  // The phase hook is kept apart because each Open replaces it.
  QObject::disconnect(phase_hook_);
}

void FtpFileJob::Start() {
  running_ = true;
  failure_ = TransferFailure{};
  FtpClient& client = session_.Client();
  hooks_ << connect(&session_, &FtpSession::Opened, this, &FtpFileJob::Get);
  hooks_ << connect(&session_, &FtpSession::OpenFailed, this, &FtpFileJob::OnOpenFailed);
  hooks_ << connect(&client, &FtpClient::DataEvent, this, &FtpFileJob::OnData);
  hooks_ << connect(&client, &FtpClient::Error, this, &FtpFileJob::OnError);
  if (session_.Ready()) {
    // A ready session that has never served counts as the fresh one, so no reopen is tried. A used
    // session may have been dropped by the server, so it keeps one retry.
    reopened_ = !session_.Used();
    Get();
  } else {
    // A session that served before and was closed since is opened again here:
    // that is its one fresh start.
    reopened_ = true;
    Open();
  }
}

void FtpFileJob::Open() {
  // With getting_ false, OnData and OnError ignore the events of the opening's own commands.
  getting_ = false;
  // Drops the previous opening's phase hook, so phases are not emitted twice.
  QObject::disconnect(phase_hook_);
  phase_hook_ = OpenTellingPhases(session_, timeout_seconds_, this,
                                  [this](const QString& text) { emit Phase(text); });
}

void FtpFileJob::Get() {
  if (!running_) return;
  // The server-copy check runs once, before the first RETR; OnServerFacts calls Get again
  // afterwards.
  if (stored_.Compared() && !checked_) return CheckServerCopy();
  getting_ = true;
  emit Phase(kRetrievingFile + QFileInfo(local_path_).fileName());
  // Errors from the check or from an earlier try must not be taken for this RETR's.
  error_number_ = 0;
  error_text_.clear();
  // Each reply costs a round trip to a far server: SIZE goes only when neither
  // the crawl's listing nor this server's "150" replies give the size.
  session_.Client().SetSizeBeforeRetrieve(percentage_shown_ && listed_size_ < 0 &&
                                          session_.AnnouncesSizes() != FtpSession::Announces::Yes);
  session_.Client().SetServerTimeKept(true, listed_time_);
  // The staged part's record carries this address, without the password, so a later try at the
  // same address can continue it.
  session_.Client().SetResumeAddress(RecordAddress());
  session_.Client().GetFile(remote_path_, local_path_);
}

// What the staged file's record names: the file's address without the password.
QString FtpFileJob::RecordAddress() const {
  const FtpLogin& login = session_.Login();
  return QStringLiteral("ftp://%1@%2:%3%4")
      .arg(login.user, login.host, QString::number(login.port), remote_path_);
}

void FtpFileJob::CheckServerCopy() {
  checked_ = true;
  server_facts_ = std::make_unique<FtpServerFacts>(session_.Client(), remote_path_,
                                                   CopyFacts{listed_size_, listed_time_});
  connect(server_facts_.get(), &FtpServerFacts::Known, this, &FtpFileJob::OnServerFacts);
  server_facts_->Start();
}

void FtpFileJob::OnServerFacts(const CopyFacts& facts) {
  server_facts_.release()->deleteLater();  // inside its own signal
  if (!running_) return;
  // A reused session the server had closed answers nothing: it is opened
  // once more and asked again.
  if (!session_.Ready() && !reopened_) {
    reopened_ = true;
    checked_ = false;
    return Open();
  }
  const ExistingChoice choice = ChooseForStored(stored_, facts);
  emit ExistingChosen(choice);
  if (choice == ExistingChoice::Skip) {
    // Marked used so that a later job on this session keeps its one reopen, should the server drop
    // it.
    session_.MarkUsed();
    // A Skip ends as stored with nothing written; ExistingChosen has already told listeners why.
    return End(true, QString(), false);
  }
  // What was learnt is not asked again before RETR.
  listed_size_ = facts.size;
  // An invalid time from the server keeps the time the listing gave.
  if (facts.modified.isValid()) listed_time_ = facts.modified;
  Get();
}

void FtpFileJob::Stop() {
  if (!running_) return;
  running_ = false;
  Unhook();
  // Ending the session removes what the transfer had written.
  session_.Close();
  // Anything left under the final name is removed as well.
  if (QFile::exists(local_path_)) QFile::remove(local_path_);
}

void FtpFileJob::OnError(int number, const QString& description) {
  if (!running_ || !getting_) return;
  error_number_ = number;
  // A server's refusal keeps its code: "550 No such file".
  error_text_ = number > 0 ? QString::number(number) + u' ' + description : description;
}

void FtpFileJob::OnData(const FtpTransferData& data) {
  if (!running_ || !getting_) return;
  switch (data.state) {
    case FtpTransferData::kBegun:
      // A resumed_from above 0 means the client continued a staged part rather than starting
      // afresh.
      if (data.resumed_from > 0) emit Resumed(data.resumed_from);
      break;
    case FtpTransferData::kDataArrived:
      // The first data block settles, for the whole session, whether its 150 replies announce a
      // size; later Get calls use that to decide on SIZE.
      if (session_.AnnouncesSizes() == FtpSession::Announces::Unknown)
        session_.SetAnnouncesSizes(data.size_announced ? FtpSession::Announces::Yes
                                                       : FtpSession::Announces::No);
      // The total falls back to the listed size, or to 0 when none is known (-1).
      emit Progress(data.transferred, data.total > 0 ? data.total : qMax<qint64>(0, listed_size_));
      break;
    case FtpTransferData::kEnded:
      session_.MarkUsed();
      // A transfer that ends without the file on disk is a failure.
      if (QFile::exists(local_path_)) {
        End(true, QString(), false);
      } else {
        End(false, QStringLiteral("the server ended the session without the file"), false);
      }
      break;
    case FtpTransferData::kFailed:
      // Only an error that SessionLostBy takes for a lost session gets a new opening, and only
      // once; its Opened signal leads back to Get.
      if (!reopened_ && SessionLostBy(error_number_)) {
        reopened_ = true;
        Open();
        return;
      }
      failure_ = FtpFailure(error_number_);
      // The text of the recorded error is used when there is one, otherwise the client's last
      // reply.
      End(false, error_text_.isEmpty() ? session_.Client().LastReplyText() : error_text_, false);
      break;
    default:
      break;
  }
}

void FtpFileJob::OnOpenFailed(int number, const QString& reason, bool refused) {
  if (!running_) return;
  failure_ = FtpFailure(number);
  // refused is passed on, so the item may wait for another session.
  End(false, reason, refused);
}

void FtpFileJob::End(bool stored, const QString& reason, bool refused) {
  running_ = false;
  getting_ = false;
  Unhook();
  // On failure nothing remains under the final name.
  if (!stored && QFile::exists(local_path_)) QFile::remove(local_path_);
  emit Finished(stored ? OperationResult::Done(local_path_)
                       : OperationResult::Failure(remote_path_, reason),
                refused);
}

}  // namespace kelvane
