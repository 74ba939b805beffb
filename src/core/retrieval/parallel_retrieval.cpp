#include "core/retrieval/parallel_retrieval.h"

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
#include "core/retrieval/http_file_job.h"
#include "core/retrieval/local_file_job.h"
#include "core/retrieval/mailto_file_job.h"
#include "core/retrieval/path_taken.h"
#include "core/retrieval/retrieval_progress.h"
#include "core/retrieval/retrieval_texts.h"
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
    : Operation(parts.operations, parent), parts_(parts) {}

ParallelRetrieval::~ParallelRetrieval() { StopAll(); }

void ParallelRetrieval::SetConnections(int connections) {
  connections_ = qBound(1, connections, kMostConnections);
  parts_.ftp_sessions.SetLimitPerServer(connections_);
}

void ParallelRetrieval::Begin() {
  pending_.clear();
  for (int i = 0; i < items_.size(); ++i) pending_.append(Pending{i, items_[i]});
  destination_ = parts_.settings.destination;
  keep_site_folders_ = parts_.settings.keep_site_folders;
  count_ = int(items_.size());
  ended_ = 0;
  failed_ = 0;
  last_failure_ = OperationResult();
  bytes_ended_ = 0;
  clock_.start();
  since_shown_.start();
  parts_.status.SetStatus(1, kDownloadingFile);
  // The first items start from the event loop: whoever started the batch has
  // returned and hears of every item as a fresh event.
  PostSchedule();
}

void ParallelRetrieval::Halt() {
  StopAll();
  FinishWhenEmpty();
}

void ParallelRetrieval::PostSchedule() {
  if (schedule_posted_) return;
  schedule_posted_ = true;
  QMetaObject::invokeMethod(this, [this] { Schedule(); }, Qt::QueuedConnection);
}

void ParallelRetrieval::Schedule() {
  schedule_posted_ = false;
  if (!Running()) return;
  if (Stopped()) return Stop();
  // Items waiting for an FTP session keep their places at the front. Each item
  // is taken off first: reading an FTP row may ask the user for a password,
  // and the event loop runs meanwhile.
  QList<Pending> waiting;
  while (!pending_.isEmpty() && int(running_.size()) < connections_ && Running()) {
    const Pending item = pending_.takeFirst();
    if (!TryStart(item)) waiting << item;
  }
  pending_ = waiting + pending_;
  FinishWhenEmpty();
}

bool ParallelRetrieval::TryStart(const Pending& item) {
  const QString& address = item.item.address;
  switch (Classify(address)) {
    case AddressKind::Web:
      return StartWeb(item);
    case AddressKind::Ftp:
      return StartFtp(item);
    case AddressKind::LocalFile: {
      // The copy stages into "name.part", which it creates afresh.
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
  Report(item.index, OperationResult::Failure(address, QStringLiteral("not a web or FTP address")));
  return true;
}

QString ParallelRetrieval::ReserveName(const QString& wanted, bool part_taken_too) {
  const QString folder = wanted.left(wanted.lastIndexOf(u'/') + 1);
  QString file = wanted.mid(folder.size());
  const auto taken = [&](const QString& candidate) {
    return reserved_.contains(candidate) || PathTaken(destination_ + candidate) ||
           (part_taken_too && PathTaken(destination_ + candidate + QStringLiteral(".part")));
  };
  while (taken(folder + file)) file = NextCopyName(file);
  reserved_.insert(folder + file);
  return folder + file;
}

std::optional<QString> ParallelRetrieval::MakeSiteFolder(const QString& address,
                                                         QString* problem) const {
  if (!keep_site_folders_) return QString();
  const QString folder = SiteFolder(address);
  *problem = MakeFoldersInside(destination_, folder);
  if (!problem->isEmpty()) return std::nullopt;
  return folder;
}

TransferControl* ParallelRetrieval::FreeTransfer() {
  if (!free_transfers_.isEmpty()) return free_transfers_.takeLast();
  transfers_.push_back(parts_.make_transfer());
  return transfers_.back().get();
}

bool ParallelRetrieval::StartWeb(const Pending& item) {
  const QString& address = item.item.address;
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
  const QString name = ReserveName(*folder + LocalName(address));
  TransferControl* transfer = FreeTransfer();
  Launch(item, name, std::make_unique<HttpFileJob>(*transfer, url, destination_ + name), transfer);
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
  FtpSession* session = parts_.ftp_sessions.Borrow(ftp->login);
  if (session == nullptr) return false;
  const QString name = ReserveName(*folder + LocalName(item.item.address));
  auto job = std::make_unique<FtpFileJob>(*session, ftp->remote_path, destination_ + name,
                                          timeout_seconds_, item.item.listed_size);
  job->SetPercentageShown(progress_seen_ && OneFileAtATime());
  Launch(item, name, std::move(job), nullptr, session);
  return true;
}

void ParallelRetrieval::Launch(const Pending& pending, const QString& name,
                               std::unique_ptr<FileJob> job, TransferControl* transfer,
                               FtpSession* session) {
  auto running = std::make_unique<ActiveItem>();
  running->index = pending.index;
  running->address = pending.item.address;
  running->name = name;
  running->job = std::move(job);
  running->transfer = transfer;
  running->session = session;
  ActiveItem* item = running.get();
  FileJob* file_job = item->job.get();
  connect(file_job, &FileJob::Progress, this, [this, item](qint64 done, qint64 total) {
    if (Stopped()) return Stop();
    item->done = done;
    item->total = total;
    ShowProgress(false);
  });
  connect(file_job, &FileJob::Phase, this,
          [this](const QString& text) { parts_.status.SetStatus(1, text); });
  connect(file_job, &FileJob::Resumed, this, [this, item](qint64 offset) {
    item->resumed_from = offset;
    parts_.status.SetStatus(1, kResumedAt + ByteCountText(offset));
    emit ItemResumed(item->index, item->name, offset);
  });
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
  auto it = std::find_if(running_.begin(), running_.end(),
                         [item](const auto& running) { return running.get() == item; });
  if (it == running_.end()) return;
  std::unique_ptr<ActiveItem> ended = std::move(*it);
  running_.erase(it);
  // The job is inside its own signal: it goes from the event loop.
  ended->job.release()->deleteLater();
  reserved_.remove(ended->name);
  if (ended->transfer != nullptr) free_transfers_.append(ended->transfer);
  bool wait_again = false;
  if (ended->session != nullptr) {
    FtpSessionPool& pool = parts_.ftp_sessions;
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
    pending_.prepend(Pending{ended->index, items_.value(ended->index)});
  } else if (result.IsDone()) {
    bytes_ended_ += ended->done;
    Report(ended->index, OperationResult::Done(ended->name));
  } else {
    Report(ended->index, OperationResult::Failure(ended->address, result.reason));
  }
  ShowProgress(true);
  // The next item starts from the event loop, not inside this job's signal.
  PostSchedule();
}

void ParallelRetrieval::Report(int index, const OperationResult& result) {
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
  if (!stopped && (!pending_.isEmpty() || !running_.empty())) return;
  pending_.clear();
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
  std::vector<std::unique_ptr<ActiveItem>> stopped = std::move(running_);
  running_.clear();
  pending_.clear();
  for (auto& item : stopped) {
    item->job->Stop();
    // The stop may come from inside the job's own signal: it goes from the event loop.
    item->job.release()->deleteLater();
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
  if (!at_once && since_shown_.elapsed() < kRedrawMs) return;
  since_shown_.restart();
  ShowBatchProgress();
}

void ParallelRetrieval::ShowItemProgress(const ActiveItem& item) {
  const int percent = ShowTransferProgress(parts_.status, item.done, item.total);
  if (Stopped()) return;  // the stop's own words stay
  if (item.session != nullptr && percent >= 0)
    parts_.status.SetStatus(1, kConnectedRetrieving + QString::number(percent) + u')');
  RetrievalFigures figures{item.name, item.done, item.total, 0, item.index + 1, count_};
  const qint64 item_ms = item.clock.elapsed();
  if (item_ms >= 500) figures.bytes_per_second = double(item.Fetched()) * 1000.0 / double(item_ms);
  parts_.status.SetProgressLine(RetrievalProgressText(figures));
}

void ParallelRetrieval::ShowBatchProgress() {
  BatchFigures figures;
  figures.ended = ended_;
  figures.count = count_;
  figures.bytes = bytes_ended_;
  for (const auto& item : running_) {
    RetrievalFigures one;
    one.name = item->name;
    one.done = item->done;
    one.total = item->total;
    const qint64 item_ms = item->clock.elapsed();
    if (item_ms >= 500) one.bytes_per_second = double(item->Fetched()) * 1000.0 / double(item_ms);
    figures.bytes += item->done;
    figures.running << one;
  }
  const qint64 elapsed = clock_.elapsed();
  if (elapsed >= 500) figures.bytes_per_second = double(figures.bytes) * 1000.0 / double(elapsed);
  parts_.status.SetProgressLine(BatchProgressText(figures));
  parts_.status.SetProgressMaximum(qMax(1, count_));
  parts_.status.SetProgress(ended_);
}

}  // namespace kelvane
