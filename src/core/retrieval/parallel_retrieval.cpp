/*
 * Runs a retrieval batch of up to connections_ jobs at once on one thread. Begin queues every item
 * in pending_. It may first wait for FTP folder listings, and then it posts Schedule. Schedule
 * moves items through TryStart and Launch into running_. When a job's Finished signal arrives,
 * OnJobFinished gives back its session and transfer control. It then reports the item, requeues it
 * to wait for a session, or parks it in waiting_ on a retry timer; RetryNow later puts it back at
 * the front of pending_. reserved_ holds every name the batch has claimed, so no two items share a
 * name. FinishWhenEmpty ends the batch once pending_, running_ and waiting_ are all empty, or at
 * once after a stop.
 */
#include "core/retrieval/parallel_retrieval.h"

#include <QFile>
#include <QMetaObject>
#include <QUrl>
#include <algorithm>

#include "core/address/address_kind.h"
#include "core/address/ftp_credentials.h"
#include "core/address/local_name.h"
#include "core/net/ftp_item.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/transfer_control.h"
#include "core/retrieval/ftp_file_job.h"
#include "core/retrieval/ftp_folder_facts.h"
#include "core/retrieval/http_file_job.h"
#include "core/retrieval/local_file_job.h"
#include "core/retrieval/mailto_file_job.h"
#include "core/retrieval/path_taken.h"
#include "core/retrieval/replace_file.h"
#include "core/retrieval/retrieval_progress.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/retrieval/retry_rule.h"
#include "core/retrieval/site_folders.h"
#include "core/retrieval/transfer_progress.h"
#include "core/run/progress_line.h"
#include "core/run/settings_keys.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"

namespace kelvane {
namespace {

// The progress line is drawn at most this often: a fast batch reports
// thousands of pieces a second.
constexpr qint64 kRedrawMs = 100;

}  // namespace

ParallelRetrieval::ParallelRetrieval(const Parts& parts, QObject* parent)
    : Operation(parts.operations, parent), parts_(parts) {
  folder_facts_ = std::make_unique<FtpFolderFacts>(
      FtpFolderFacts::Parts{parts.operations, parts.credentials, parts.ftp_sessions}, this);
  connect(folder_facts_.get(), &FtpFolderFacts::Finished, this,
          &ParallelRetrieval::OnFolderFactsLearnt);
  connect(folder_facts_.get(), &FtpFolderFacts::Phase, this,
          [this](const QString& text) { parts_.status.SetStatus(1, text); });
  // `set` becomes true only when the variable is present and holds an integer. An absent or
  // malformed value keeps the 1000 ms default, and a negative one is raised to 0 by
  // SetRetrySecondMs.
  bool set = false;
  const int second_ms = qEnvironmentVariableIntValue("KELVANE_RETRY_SECOND_MS", &set);
  if (set) SetRetrySecondMs(second_ms);
}

// Any job still running is stopped and reported as stopped before the members go.
ParallelRetrieval::~ParallelRetrieval() { StopAll(); }

// The count is clamped into 1..kMostConnections, so 0 becomes 1. The same number also bounds how
// many sessions the pool opens to each FTP server.
void ParallelRetrieval::SetConnections(int connections) {
  connections_ = qBound(1, connections, kMostConnections);
  parts_.ftp_sessions.SetLimitPerServer(connections_);
}

// Snapshots the destination, site folders, retries and existing-file settings, so later changes to
// the settings leave a running batch alone. It also resets the counters and clocks that the
// progress line uses.
void ParallelRetrieval::Begin() {
  pending_.clear();
  for (int i = 0; i < items_.size(); ++i) pending_.append(Pending{i, items_[i]});
  destination_ = parts_.settings.destination;
  keep_site_folders_ = parts_.settings.keep_site_folders;
  retries_ = qBound(0, parts_.settings.retries, kMostRetries);
  existing_ = parts_.settings.existing_files;
  count_ = int(items_.size());
  ended_ = 0;
  failed_ = 0;
  last_failure_ = OperationResult();
  bytes_ended_ = 0;
  bytes_fetched_ended_ = 0;
  clock_.start();
  since_shown_.start();
  parts_.status.SetStatus(1, kDownloadingFile);
  emit BatchBegun();
  // A true result means some items need their folder listed first. Scheduling then starts only
  // from OnFolderFactsLearnt.
  if (folder_facts_->SetItems(items_, parts_.settings.email, parts_.settings.ftp_encryption,
                              timeout_seconds_)) {
    folder_facts_->Start();
    return;
  }
  // The first items start from the event loop: whoever started the batch has
  // returned and hears of every item as a fresh event.
  PostSchedule();
}

// The folder facts are stopped first, so their Finished signal cannot schedule items after StopAll
// has cleared the queues.
void ParallelRetrieval::Halt() {
  folder_facts_->Stop();
  StopAll();
  FinishWhenEmpty();
}

// The listing's view of each item, with its size and time, replaces the queued copy, matched by
// the item's index. Items that are already waiting keep their names and try counts.
void ParallelRetrieval::OnFolderFactsLearnt() {
  if (!Running()) return;
  if (Stopped()) return FinishWhenEmpty();
  for (Pending& item : pending_) item.item = folder_facts_->Items().at(item.index);
  PostSchedule();
}

// schedule_posted_ folds many requests from one pass of the event loop into a single queued
// Schedule call.
void ParallelRetrieval::PostSchedule() {
  if (schedule_posted_) return;
  schedule_posted_ = true;
  QMetaObject::invokeMethod(this, [this] { Schedule(); }, Qt::QueuedConnection);
}

void ParallelRetrieval::Schedule() {
  // The flag is cleared first, so anything Schedule triggers can post the next run.
  schedule_posted_ = false;
  if (!Running()) return;
  if (Stopped()) return Stop();
  // Items waiting for an FTP session keep their places at the front. Each item
  // is taken off first: reading an FTP row may ask the user for a password,
  // and the event loop runs meanwhile.
  QList<Pending> waiting;
  // Running() is checked again on each pass, because TryStart may spin the event loop while a
  // password is asked. For example, with pending [A, B, C], two connections and none running, if A
  // finds no session then B and C start and pending_ becomes [A].
  while (!pending_.isEmpty() && int(running_.size()) < connections_ && Running()) {
    const Pending item = pending_.takeFirst();
    if (!TryStart(item)) waiting << item;
  }
  pending_ = waiting + pending_;
  // This covers items that all ended in TryStart without a job, such as failures for unknown
  // addresses: nothing runs, so the batch finishes here.
  FinishWhenEmpty();
}

// Returns true when the item was started or already reported. False comes only from StartFtp, when
// no FTP session is free.
bool ParallelRetrieval::TryStart(const Pending& item) {
  const QString& address = item.item.address;
  switch (Classify(address)) {
    case AddressKind::Web:
      return StartWeb(item);
    case AddressKind::Ftp:
      return StartFtp(item);
    case AddressKind::LocalFile: {
      // The copy stages under its staging name, which it creates afresh.
      const QString name = ReserveName(LocalName(address), true);
      Launch(item, name,
             std::make_unique<LocalFileJob>(LocalFilePath(address), destination_ + name));
      return true;
    }
    case AddressKind::Mail: {
      const QString name = ReserveName(LocalName(address));
      Launch(item, name, std::make_unique<MailtoFileJob>(address, destination_ + name));
      return true;
    }
    case AddressKind::Unknown:
      break;
  }
  // An Unknown address is reported as failed straight away; returning true keeps it out of the
  // queue.
  Report(item.index, OperationResult::Failure(address, QStringLiteral("not a web or FTP address")));
  return true;
}

// For "site/pics/a.gif" the folder part is "site/pics/" and only "a.gif" counts up. A candidate is
// taken when the batch has reserved it, when the path exists on disk, or, with `part_taken_too`,
// when its staging file exists. The name is reserved before it is returned, and each caller must
// remove the reservation when its item ends.
QString ParallelRetrieval::ReserveName(const QString& wanted, bool part_taken_too) {
  const QString folder = wanted.left(wanted.lastIndexOf(u'/') + 1);
  QString file = wanted.mid(folder.size());
  const auto taken = [&](const QString& candidate) {
    return reserved_.contains(folder + candidate) || PathTaken(destination_ + folder + candidate) ||
           (part_taken_too && PathTaken(destination_ + folder + StagingName(candidate, 0)));
  };
  file = FitFileName(file);
  while (taken(file)) file = FitFileName(NextCopyName(file));
  reserved_.insert(folder + file);
  return folder + file;
}

std::optional<QString> ParallelRetrieval::MakeSiteFolder(const QString& address,
                                                         QString* problem) const {
  // When site folders are not kept, the empty prefix makes `wanted` the local name alone, and
  // `problem` is left untouched.
  if (!keep_site_folders_) return QString();
  const QString folder = SiteFolder(address);
  *problem = MakeFoldersInside(destination_, folder);
  if (!problem->isEmpty()) return std::nullopt;
  return folder;
}

// Hands back the most recently freed control, or makes a new one. Every control stays owned by
// transfers_ for the object's whole life, so the raw pointers in free_transfers_ and in ActiveItem
// stay valid.
TransferControl* ParallelRetrieval::FreeTransfer() {
  if (!free_transfers_.isEmpty()) return free_transfers_.takeLast();
  transfers_.push_back(parts_.make_transfer());
  return transfers_.back().get();
}

bool ParallelRetrieval::StartWeb(const Pending& item) {
  const QString& address = item.item.address;
  // An address ending in a separator gives LocalName nothing to name the file by.
  if (address.endsWith(u'/') || address.endsWith(u'\\')) {
    Report(item.index,
           OperationResult::Failure(address, QStringLiteral("no file name in the address")));
    return true;
  }
  // "HTTPS://" and "HTTP://" in any letter case; QUrl wants the scheme in lower case.
  const qsizetype colon = address.indexOf(u':');
  const QUrl url = parts_.credentials.WithPassword(
      QUrl(address.left(colon).toLower() + address.mid(colon), QUrl::TolerantMode));
  if (!url.isValid()) {
    Report(item.index, OperationResult::Failure(address, QStringLiteral("not a valid address")));
    return true;
  }
  QString problem;
  const std::optional<QString> folder = MakeSiteFolder(address, &problem);
  if (!folder) {
    Report(item.index, OperationResult::Failure(address, problem));
    return true;
  }
  const QString wanted = *folder + LocalName(address);
  const StoredCopy stored = StoredCopyFor(wanted);
  // A retried item arrives with its old name, so it continues the file its failed try stored
  // instead of taking a new copy name.
  const QString name = item.name.isEmpty() ? ReserveName(wanted) : item.name;
  TransferControl* transfer = FreeTransfer();
  auto job = std::make_unique<HttpFileJob>(*transfer, url, destination_ + name);
  job->SetStoredCopy(stored);
  Launch(item, name, std::move(job), transfer, nullptr, wanted);
  return true;
}

bool ParallelRetrieval::StartFtp(const Pending& item) {
  QString problem;
  const std::optional<FtpItem> ftp =
      ReadFtpItem(item.item.address, parts_.settings.email, parts_.settings.ftp_encryption,
                  parts_.credentials, &problem);
  if (!ftp) {
    Report(item.index, OperationResult::Failure(item.item.address, problem));
    return true;
  }
  const std::optional<QString> folder = MakeSiteFolder(item.item.address, &problem);
  if (!folder) {
    Report(item.index, OperationResult::Failure(item.item.address, problem));
    return true;
  }
  const QString wanted = *folder + LocalName(item.item.address);
  StoredCopy stored = StoredCopyFor(wanted);
  // A listing that gave the size and time spares the session the questions.
  ExistingChoice choice = ExistingChoice::KeepBoth;
  // When both the listing and the stored file give their facts, the choice is made here without
  // asking the server. A Skip then ends the item before any session is borrowed. Otherwise
  // `stored` is cleared, so the job does not compare again.
  if (stored.Compared() && item.item.listed_time.isValid()) {
    choice = ChooseForStored(stored, CopyFacts{item.item.listed_size, item.item.listed_time});
    if (choice == ExistingChoice::Skip) {
      ReportSkipped(item.index, wanted);
      return true;
    }
    stored = StoredCopy();
  }
  FtpSession* session = parts_.ftp_sessions.Borrow(ftp->login);
  // The name is reserved only after a session is found, so an item waiting for a session holds no
  // reservation.
  if (session == nullptr) return false;
  const QString name = item.name.isEmpty() ? ReserveName(wanted) : item.name;
  auto job = std::make_unique<FtpFileJob>(*session, ftp->remote_path, destination_ + name,
                                          timeout_seconds_, item.item.listed_size);
  // The percentage is shown only when somebody sees the progress and each file shows its own
  // progress.
  job->SetPercentageShown(progress_seen_ && OneFileAtATime());
  job->SetListedTime(item.item.listed_time);
  job->SetStoredCopy(stored);
  Launch(item, name, std::move(job), nullptr, session, wanted, choice);
  return true;
}

StoredCopy ParallelRetrieval::StoredCopyFor(const QString& wanted) const {
  // A name another item of the batch holds is that item's, not a stored file.
  if (existing_ == ExistingFiles::KeepBoth || reserved_.contains(wanted)) return StoredCopy();
  const std::optional<CopyFacts> facts = StoredFacts(destination_ + wanted);
  if (!facts) return StoredCopy();
  return StoredCopy{existing_, *facts};
}

void ParallelRetrieval::ReportSkipped(int index, const QString& name) {
  emit ItemSkipped(index, name);
  Report(index, OperationResult::Done(name));
}

OperationResult ParallelRetrieval::ReplaceStored(const ActiveItem& item) {
  // The complete copy under item.name is moved over the stored file. If that fails, the copy stays
  // where it is, and the failure names it.
  const QString reason = ReplaceFile(destination_ + item.name, destination_ + item.wanted);
  if (reason.isEmpty()) return OperationResult::Done(item.wanted);
  return OperationResult::Failure(
      item.address, QStringLiteral("the new copy stays as %1: %2").arg(item.name, reason));
}

// For example, with item.name "site/x/get" and a suggested "report.pdf", the name
// "site/x/report.pdf", or its next free copy name, is reserved and then released at once, because
// the item is ending. Then the file is renamed without replacing anything. An empty suggestion, or
// one that fits to the current file name, keeps the name.
QString ParallelRetrieval::TakeSuggestedName(const ActiveItem& item, const QString& suggested) {
  const QString name = NameFromServer(suggested);
  if (name.isEmpty()) return item.name;
  const QString folder = item.name.left(item.name.lastIndexOf(u'/') + 1);
  if (FitFileName(name) == item.name.mid(folder.size())) return item.name;
  const QString free_name = ReserveName(folder + name);
  reserved_.remove(free_name);
  const int error = RenameNoReplace(QFile::encodeName(destination_ + item.name),
                                    QFile::encodeName(destination_ + free_name));
  // Should the name have been taken meanwhile, the file keeps the address's.
  return error == 0 ? free_name : item.name;
}

// The lambdas capture the raw ActiveItem pointer, which stays valid while running_ owns the item.
// OnJobFinished confirms it is there before using it. The item is pushed into running_ before
// Start, so any signal the job sends finds it.
void ParallelRetrieval::Launch(const Pending& pending, const QString& name,
                               std::unique_ptr<FileJob> job, TransferControl* transfer,
                               FtpSession* session, const QString& wanted,
                               ExistingChoice choice) {
  auto running = std::make_unique<ActiveItem>();
  running->index = pending.index;
  running->address = pending.item.address;
  running->name = name;
  running->job = std::move(job);
  running->transfer = transfer;
  running->session = session;
  running->failed_tries = pending.failed_tries;
  running->wanted = wanted;
  running->choice = choice;
  ActiveItem* item = running.get();
  FileJob* file_job = item->job.get();
  connect(file_job, &FileJob::Progress, this, [this, item](qint64 done, qint64 total) {
    // A stop noticed on a progress signal is acted on here, without waiting for the job to end.
    if (Stopped()) return Stop();
    item->done = done;
    item->total = total;
    emit ItemProgress(item->index, done, total);
    ShowProgress(false);
  });
  connect(file_job, &FileJob::Phase, this,
          [this](const QString& text) { parts_.status.SetStatus(1, text); });
  connect(file_job, &FileJob::Resumed, this, [this, item](qint64 offset) {
    item->resumed_from = offset;
    parts_.status.SetStatus(1, kResumedAt + ByteCountText(offset));
    emit ItemResumed(item->index, item->name, offset);
  });
  connect(file_job, &FileJob::ExistingChosen, this,
          [item](ExistingChoice choice) { item->choice = choice; });
  connect(file_job, &FileJob::Finished, this,
          [this, item](const OperationResult& result, bool refused) {
            OnJobFinished(item, result, refused);
          });
  item->clock.start();
  running_.push_back(std::move(running));
  parts_.status.SetStatus(1, kRetrievingFile + item->name);
  emit ItemStarted(item->index, item->name);
  file_job->Start();
  ShowProgress(true);
}

void ParallelRetrieval::OnJobFinished(ActiveItem* item, const OperationResult& result,
                                      bool refused) {
  // If the item is missing, StopAll has already taken it and reported it, so its late Finished
  // signal is ignored.
  auto it = std::find_if(running_.begin(), running_.end(),
                         [item](const auto& running) { return running.get() == item; });
  if (it == running_.end()) return;
  std::unique_ptr<ActiveItem> ended = std::move(*it);
  running_.erase(it);
  // The failure and the suggested name are read before the job is released; after that the item
  // holds no job.
  const TransferFailure failure = ended->job->Failure();
  const QString suggested = ended->job->SuggestedName();
  // The job is inside its own signal: it goes from the event loop.
  ended->job.release()->deleteLater();
  if (ended->transfer != nullptr) free_transfers_.append(ended->transfer);
  bool wait_again = false;
  if (ended->session != nullptr) {
    FtpSessionPool& pool = parts_.ftp_sessions;
    // A session goes back to the pool when the item succeeded or the session is still ready. A
    // refused session that the pool gives up on sends the item back to wait. Any other session is
    // dropped.
    if (result.IsDone() || ended->session->Ready()) {
      pool.GiveBack(ended->session);
    } else if (refused && pool.DropRefused(ended->session)) {
      // The server holds fewer sessions than asked: the item waits for one of those.
      wait_again = true;
    } else {
      pool.Drop(ended->session);
    }
  }
  if (wait_again) {
    reserved_.remove(ended->name);
    // A requeued item is not reported and is not counted as a failed try. Its name is released, so
    // it reserves one again when it starts.
    pending_.prepend(
        Pending{ended->index, items_.value(ended->index), QString(), ended->failed_tries});
  } else if (result.IsDone() && ended->choice == ExistingChoice::Skip) {
    reserved_.remove(ended->name);
    ReportSkipped(ended->index, ended->wanted);
  } else if (result.IsDone()) {
    reserved_.remove(ended->name);
    bytes_ended_ += ended->done;
    bytes_fetched_ended_ += ended->Fetched();
    Report(ended->index, ended->choice == ExistingChoice::Replace
                             ? ReplaceStored(*ended)
                             : OperationResult::Done(TakeSuggestedName(*ended, suggested)));
  } else if (!RetryLater(*ended, failure, result.reason)) {
    reserved_.remove(ended->name);
    Report(ended->index, OperationResult::Failure(ended->address, result.reason));
  }
  ShowProgress(true);
  // The next item starts from the event loop, not inside this job's signal.
  PostSchedule();
}

bool ParallelRetrieval::RetryLater(const ActiveItem& item, const TransferFailure& failure,
                                   const QString& reason) {
  // The try number passed on is the one that just failed, so the first failure asks with 1. No
  // value means there is no further try, and a stopped batch never waits.
  const std::optional<int> seconds = RetryWaitSeconds(failure, item.failed_tries + 1, retries_);
  if (!seconds || Stopped()) return false;
  // The bytes the failed try brought were fetched all the same; the next try continues them.
  bytes_fetched_ended_ += qMax<qint64>(0, item.Fetched());
  auto waiting = std::make_unique<WaitingRetry>();
  waiting->item = Pending{item.index, items_.value(item.index), item.name, item.failed_tries + 1};
  waiting->timer.setSingleShot(true);
  WaitingRetry* entry = waiting.get();
  connect(&waiting->timer, &QTimer::timeout, this, [this, entry] { RetryNow(entry); });
  // The wait is counted in retry seconds: 5 seconds at 1000 ms is 5000 ms, and a retry second of 0
  // fires on the next pass of the event loop. The timer lives inside its entry, so erasing the
  // entry also cancels it.
  waiting->timer.start(*seconds * retry_second_ms_);
  waiting_.push_back(std::move(waiting));
  parts_.status.SetStatus(1, kTryingAgainIn.arg(*seconds).arg(reason));
  emit ItemRetrying(item.index, item.name, *seconds, reason);
  return true;
}

void ParallelRetrieval::RetryNow(WaitingRetry* waiting) {
  auto it = std::find_if(waiting_.begin(), waiting_.end(),
                         [waiting](const auto& entry) { return entry.get() == waiting; });
  // If the entry is missing, StopWaitingRetries has already reported it.
  if (it == waiting_.end()) return;
  // Ahead of the items not begun: it was begun first.
  pending_.prepend((*it)->item);
  waiting_.erase(it);
  PostSchedule();
}

void ParallelRetrieval::StopWaitingRetries() {
  // The list is moved out before anything is reported, so waiting_ is already empty during every
  // ItemEnded signal.
  std::vector<std::unique_ptr<WaitingRetry>> stopped = std::move(waiting_);
  waiting_.clear();
  for (const auto& waiting : stopped) {
    reserved_.remove(waiting->item.name);
    Report(waiting->item.index, OperationResult::Stopped(waiting->item.item.address));
  }
}

void ParallelRetrieval::Report(int index, const OperationResult& result) {
  // Every item is counted exactly once, whether done, failed, skipped or stopped. The last failure
  // becomes the batch's result.
  ++ended_;
  if (result.IsFailed()) {
    ++failed_;
    last_failure_ = result;
  }
  emit ItemEnded(index, result);
}

void ParallelRetrieval::FinishWhenEmpty() {
  if (!Running()) return;
  const bool stopped = Stopped();
  // Unless the batch is stopped, it waits until nothing is pending, running or waiting. A stop
  // finishes it at once.
  if (!stopped && (!pending_.isEmpty() || !running_.empty() || !waiting_.empty())) return;
  pending_.clear();
  // Every reservation is cleared, and the idle connections and the status lines are released,
  // before Finish reports the result.
  reserved_.clear();
  for (const auto& transfer : transfers_) transfer->CloseIdleConnections();
  parts_.status.SetProgressLine(QString());
  parts_.status.SetProgress(0);
  parts_.status.SetStatus(2, QString());
  if (stopped) {
    Finish(OperationResult::Stopped());
  } else if (failed_ > 0) {
    Finish(last_failure_);
  } else {
    Finish(OperationResult::Done());
  }
}

void ParallelRetrieval::StopAll() {
  // running_ is moved out first, so OnJobFinished cannot find these items if a job's Finished
  // signal still comes.
  std::vector<std::unique_ptr<ActiveItem>> stopped = std::move(running_);
  running_.clear();
  // A retry that is due already is one that waits: it is stopped as such.
  for (const Pending& item : std::as_const(pending_)) {
    // Items that were never begun leave the queue unreported. Only retries that were already due
    // are counted as stopped.
    if (item.failed_tries > 0) {
      reserved_.remove(item.name);
      Report(item.index, OperationResult::Stopped(item.item.address));
    }
  }
  pending_.clear();
  StopWaitingRetries();
  for (auto& item : stopped) {
    item->job->Stop();
    // The stop may come from inside the job's own signal: it goes from the event loop.
    item->job.release()->deleteLater();
    // A session cut off in the middle of a job is dropped, never given back to the pool.
    if (item->session != nullptr) parts_.ftp_sessions.Drop(item->session);
    if (item->transfer != nullptr) free_transfers_.append(item->transfer);
    reserved_.remove(item->name);
    Report(item->index, OperationResult::Stopped(item->address));
  }
  for (const auto& transfer : transfers_) transfer->CloseIdleConnections();
}

void ParallelRetrieval::ShowProgress(bool at_once) {
  // One file at a time, its own progress: its bar and "(%N)".
  if (OneFileAtATime()) {
    if (running_.size() == 1) ShowItemProgress(*running_.front());
    return;
  }
  // Unless `at_once` is set, redrawing is limited to once every kRedrawMs; starts and ends of
  // items always redraw.
  if (!at_once && since_shown_.elapsed() < kRedrawMs) return;
  since_shown_.restart();
  ShowBatchProgress();
}

void ParallelRetrieval::ShowItemProgress(const ActiveItem& item) {
  // The returned percentage is negative when it cannot be given, and then the status line keeps
  // its text.
  const int percent = ShowTransferProgress(parts_.status, item.done, item.total);
  if (Stopped()) return;  // the stop's own words stay
  if (item.session != nullptr && percent >= 0)
    parts_.status.SetStatus(1, kConnectedRetrieving + QString::number(percent) + u')');
  // The 1-based position and the batch size feed the progress text, as in item 3 of 10.
  RetrievalFigures figures{item.name, item.done, item.total, 0, item.index + 1, count_};
  const qint64 item_ms = item.clock.elapsed();
  // A speed is given only after 500 ms, and only from the bytes fetched in this try: 1,000,000
  // bytes over 2000 ms gives 500,000 bytes per second.
  if (item_ms >= 500) figures.bytes_per_second = double(item.Fetched()) * 1000.0 / double(item_ms);
  parts_.status.SetProgressLine(RetrievalProgressText(figures));
}

void ParallelRetrieval::ShowBatchProgress() {
  BatchFigures figures;
  figures.ended = ended_;
  figures.count = count_;
  figures.bytes = bytes_ended_;
  // The speed counts what this batch brought, never what earlier runs left.
  qint64 fetched = bytes_fetched_ended_;
  for (const auto& item : running_) {
    RetrievalFigures one;
    one.name = item->name;
    one.done = item->done;
    one.total = item->total;
    const qint64 item_ms = item->clock.elapsed();
    if (item_ms >= 500) one.bytes_per_second = double(item->Fetched()) * 1000.0 / double(item_ms);
    // The bytes figure includes resumed bytes, but `fetched` leaves them out, so a resumed file
    // does not inflate the speed.
    figures.bytes += item->done;
    fetched += item->Fetched();
    figures.running << one;
  }
  const qint64 elapsed = clock_.elapsed();
  if (elapsed >= 500) figures.bytes_per_second = double(fetched) * 1000.0 / double(elapsed);
  parts_.status.SetProgressLine(BatchProgressText(figures));
  // The maximum is at least 1, so an empty batch still gives the progress a valid range.
  parts_.status.SetProgressMaximum(qMax(1, count_));
  parts_.status.SetProgress(ended_);
}

}  // namespace kelvane
