/*
 * Fills in a remote file's missing size and modification time by asking the FtpClient one command
 * at a time. Start hooks BusyEnded to Next and calls it once, and each BusyEnded first stores the
 * answer to the question just asked before choosing the next.
 */
#include "core/retrieval/ftp_server_facts.h"

#include "core/net/ftp_client.h"

namespace kelvane {

FtpServerFacts::FtpServerFacts(FtpClient& client, const QString& remote_path,
                               const CopyFacts& known, QObject* parent)
    : QObject(parent), client_(client), remote_path_(remote_path), facts_(known) {}

FtpServerFacts::~FtpServerFacts() { QObject::disconnect(busy_ended_); }

void FtpServerFacts::Start() {
  // Each command's end, answered, refused or failed, comes as BusyEnded.
  busy_ended_ = connect(&client_, &FtpClient::BusyEnded, this, &FtpServerFacts::Next);
  Next();
}

// Size is asked only first and only when negative; time only when invalid and not yet asked.
// Whatever LastFileSize or LastFileTime returns is stored, so each is asked at most once. With
// both already known, Known is emitted from inside Start.
void FtpServerFacts::Next() {
  if (asked_ == Asked::Size) facts_.size = client_.LastFileSize();
  if (asked_ == Asked::Time) facts_.modified = client_.LastFileTime();
  if (facts_.size < 0 && asked_ == Asked::Nothing) {
    asked_ = Asked::Size;
    client_.AskFileSize(remote_path_);
    return;
  }
  if (!facts_.modified.isValid() && asked_ != Asked::Time) {
    asked_ = Asked::Time;
    client_.AskFileTime(remote_path_);
    return;
  }
  QObject::disconnect(busy_ended_);
  emit Known(facts_);
}

}  // namespace kelvane
