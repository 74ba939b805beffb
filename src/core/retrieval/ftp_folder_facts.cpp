/*
 * Before a retrieval, fills in the size and modification time of FTP items by listing their
 * folders with MLSD. SetItems groups the items that have no time yet by login and folder, and
 * keeps folders with at least kFewestFiles of them. Begin then walks folders_ one at a time: it
 * borrows a session, asks FEAT once the session is open, and lists only when machine listing is
 * offered. The listing arrives in chunks that are split into lines, and each file line updates the
 * items of that name. EndFolder returns or drops the session and queues the next folder.
 */
#include "core/retrieval/ftp_folder_facts.h"

#include "core/address/address_kind.h"
#include "core/address/ftp_name_text.h"
#include "core/ftpcrawl/listing_line.h"
#include "core/net/ftp_client.h"
#include "core/net/ftp_item.h"
#include "core/retrieval/ftp_session_phases.h"

namespace kelvane {

FtpFolderFacts::FtpFolderFacts(const Parts& parts, QObject* parent)
    : Operation(parts.operations, parent), parts_(parts) {}

FtpFolderFacts::~FtpFolderFacts() { Unhook(); }

bool FtpFolderFacts::SetItems(const QList<RetrievalItem>& items,
                              const QString& anonymous_password, FtpEncryption encryption,
                              int timeout_seconds) {
  items_ = items;
  timeout_seconds_ = timeout_seconds;
  folders_.clear();
  QHash<QString, Folder> by_folder;
  for (int i = 0; i < items_.size(); ++i) {
    const RetrievalItem& item = items_[i];
    // A valid listed_time means there is nothing left to learn for that item.
    if (item.listed_time.isValid() || Classify(item.address) != AddressKind::Ftp) continue;
    const auto ftp =
        ReadFtpItemQuietly(item.address, anonymous_password, encryption, parts_.credentials);
    if (!ftp) continue;
    // The key joins the login key and the folder path with a newline, so the same path under
    // different logins stays separate.
    Folder& folder = by_folder[ftp->login.Key() + u'\n' + ftp->parsed.path];
    folder.login = ftp->login;
    folder.path = ftp->parsed.path;
    // Several items naming the same file share one entry, and each index in it gets the listing's
    // facts.
    folder.items_by_name[ftp->parsed.file] << i;
  }
  for (const Folder& folder : std::as_const(by_folder)) {
    qsizetype files = 0;
    for (const QList<int>& indexes : folder.items_by_name) files += indexes.size();
    // The count is over items, not distinct names: four items naming two files still qualify.
    if (files >= kFewestFiles) folders_ << folder;
  }
  return !folders_.isEmpty();
}

void FtpFolderFacts::Begin() { NextFolder(); }

void FtpFolderFacts::Halt() {
  Unhook();
  // A session borrowed in the middle of a step is closed and dropped, not given back.
  if (session_ != nullptr) {
    session_->Close();
    parts_.sessions.Drop(session_);
    session_ = nullptr;
  }
  folders_.clear();
  Finish(OperationResult::Stopped());
}

void FtpFolderFacts::NextFolder() {
  if (folders_.isEmpty()) return Finish(OperationResult::Done());
  session_ = parts_.sessions.Borrow(folders_.first().login);
  if (session_ == nullptr) {
    // A folder whose session cannot be borrowed is skipped.
    folders_.removeFirst();
    return NextFolder();
  }
  FtpClient& client = session_->Client();
  hooks_ << connect(session_, &FtpSession::Opened, this, &FtpFolderFacts::OnOpened);
  hooks_ << connect(session_, &FtpSession::OpenFailed, this, &FtpFolderFacts::EndFolder);
  hooks_ << connect(&client, &FtpClient::BusyEnded, this, &FtpFolderFacts::OnBusyEnded);
  hooks_ << connect(&client, &FtpClient::DataEvent, this, [this](const FtpTransferData& data) {
    // Data is taken only during the listing step; data events from the other steps are ignored.
    if (step_ == Step::kListing && data.state == FtpTransferData::kDataArrived)
      TakeText(data.GetData());
  });
  step_ = Step::kOpening;
  if (session_->Ready()) {
    // A session that is ready already skips the log-in and goes straight to FEAT.
    OnOpened();
  } else {
    // The phase hook joins hooks_, so Unhook ends it with the rest.
    hooks_ << OpenTellingPhases(*session_, timeout_seconds_, this,
                                [this](const QString& text) { emit Phase(text); });
  }
}

void FtpFolderFacts::OnOpened() {
  step_ = Step::kFeatures;
  session_->Client().AskFeatures();
}

// FEAT and the listing end here, answered or not: a listing that failed
// part-way still told what it told.
void FtpFolderFacts::OnBusyEnded() {
  if (step_ == Step::kOpening) return;  // the log-in's own commands
  FtpClient& client = session_->Client();
  // Without MLSD, or when the session fell during FEAT, the folder ends with its items unchanged.
  if (step_ == Step::kFeatures && session_->Ready() && client.MachineListingOffered()) {
    step_ = Step::kListing;
    unfinished_line_.clear();
    client.ListDirectoryIn(folders_.first().path, true);
    return;
  }
  // The listing's last line may come without a newline, so it is taken here.
  if (step_ == Step::kListing && !unfinished_line_.isEmpty()) TakeLine(unfinished_line_);
  EndFolder();
}

void FtpFolderFacts::TakeText(const QString& text) {
  qsizetype start = 0;
  // For example, the chunks "x\ny" and then "z\n" give line x first; y waits and is then taken as
  // yz.
  for (qsizetype feed = text.indexOf(u'\n'); feed >= 0; feed = text.indexOf(u'\n', start)) {
    const QStringView piece = QStringView(text).sliced(start, feed - start);
    if (unfinished_line_.isEmpty()) {
      TakeLine(piece);
    } else {
      TakeLine(unfinished_line_ + piece.toString());
      unfinished_line_.clear();
    }
    start = feed + 1;
  }
  unfinished_line_ += QStringView(text).sliced(start);
}

void FtpFolderFacts::TakeLine(QStringView line) {
  const ListingEntry entry = ParseListingLine(line, ListingFormat::kMachine);
  if (entry.kind != ListingEntry::Kind::kFile) return;
  // Names are matched as address text, in the same form as the keys built in SetItems.
  const auto found = folders_.first().items_by_name.constFind(FtpNameText(entry.name));
  if (found == folders_.first().items_by_name.cend()) return;
  for (int index : *found) {
    // A size already known is kept, while the time is always taken from the listing.
    if (items_[index].listed_size < 0) items_[index].listed_size = entry.size;
    items_[index].listed_time = entry.modified;
  }
}

void FtpFolderFacts::EndFolder() {
  Unhook();
  FtpSession* session = session_;
  session_ = nullptr;
  folders_.removeFirst();
  // A session that serves on goes back to the pool for the retrieval.
  if (session->Ready()) {
    session->MarkUsed();
    parts_.sessions.GiveBack(session);
  } else {
    parts_.sessions.Drop(session);
  }
  // The next folder starts from the event loop, not inside the client's signal.
  QMetaObject::invokeMethod(this, [this] { if (Running()) NextFolder(); }, Qt::QueuedConnection);
}

void FtpFolderFacts::Unhook() {
  for (const auto& hook : hooks_) QObject::disconnect(hook);
  hooks_.clear();
}

}  // namespace kelvane
