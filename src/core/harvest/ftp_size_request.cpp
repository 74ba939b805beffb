/*
 * Runs one SIZE request over a pool session. Start hooks the session's open signals and the
 * client's reply and error signals, then asks at once on a ready session, or opens it first and
 * asks when Opened fires. Replies and errors count only while running_ and asking_ both hold. End
 * and Cancel both drop every hook; End emits Finished, while Cancel closes the session instead.
 */
#include "core/harvest/ftp_size_request.h"

#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"

namespace kelvane {

FtpSizeRequest::FtpSizeRequest(FtpSession& session, int row, const QString& remote_path,
                               int timeout_seconds, QObject* parent)
    : QObject(parent),
      session_(session),
      row_(row),
      remote_path_(remote_path),
      timeout_seconds_(timeout_seconds) {}

FtpSizeRequest::~FtpSizeRequest() {
  for (const auto& hook : hooks_) QObject::disconnect(hook);
}

void FtpSizeRequest::Start() {
  running_ = true;
  FtpClient& client = session_.Client();
  // Opened leads to Ask both after the first open and after the one reopen in OnError.
  hooks_ << connect(&session_, &FtpSession::Opened, this, &FtpSizeRequest::Ask);
  hooks_ << connect(&session_, &FtpSession::OpenFailed, this,
                    [this](int, const QString& reason, bool refused) {
                      if (running_) End(0, reason, refused);
                    });
  hooks_ << connect(&client, &FtpClient::FileSizeReply, this, &FtpSizeRequest::OnSizeReply);
  hooks_ << connect(&client, &FtpClient::Error, this, &FtpSizeRequest::OnError);
  if (session_.Ready()) {
    // A ready session not yet used is fresh, so it counts as reopened and gets no retry; only a
    // reused one may be reopened.
    reopened_ = !session_.Used();
    Ask();
  } else {
    reopened_ = true;
    session_.Open(timeout_seconds_);
  }
}

void FtpSizeRequest::Ask() {
  if (!running_) return;
  asking_ = true;
  session_.Client().AskFileSize(remote_path_);
}

void FtpSizeRequest::Cancel() {
  if (!running_) return;
  running_ = false;
  for (const auto& hook : hooks_) QObject::disconnect(hook);
  hooks_.clear();
  session_.Close();
}

void FtpSizeRequest::OnSizeReply() {
  // asking_ is false while a lost session reopens, so replies from before the reopen are ignored
  // until Ask runs again.
  if (!running_ || !asking_) return;
  session_.MarkUsed();
  const qint64 bytes = session_.Client().LastFileSize();
  if (bytes >= 0) {
    End(bytes, QString(), false);
  } else {
    End(0, QStringLiteral("the server gave no size (%1)").arg(session_.Client().LastReplyText()),
        false);
  }
}

void FtpSizeRequest::OnError(int number, const QString& description) {
  if (!running_ || !asking_) return;
  // Only one reopen: a second lost session ends the request with the error.
  if (!reopened_ && SessionLostBy(number)) {
    reopened_ = true;
    asking_ = false;
    session_.Open(timeout_seconds_);
    return;
  }
  // Example: number 550 with "No such file" gives "550 No such file"; a number of zero or less
  // gives the description alone.
  End(0, number > 0 ? QString::number(number) + u' ' + description : description, false);
}

void FtpSizeRequest::End(qint64 bytes, const QString& failure, bool refused) {
  running_ = false;
  asking_ = false;
  for (const auto& hook : hooks_) QObject::disconnect(hook);
  hooks_.clear();
  emit Finished(bytes, failure, refused);
}

}  // namespace kelvane
