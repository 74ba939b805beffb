#include "core/retrieval/parallel_retrieval.h"

#include <QMetaObject>
#include <algorithm>
#include <QUrl>

#include "core/harvest/url_toolkit.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/transfer_control.h"
#include "core/retrieval/ftp_file_job.h"
#include "core/retrieval/ftp_item.h"
#include "core/retrieval/http_file_job.h"
#include "core/retrieval/http_retrieval.h"
#include "core/retrieval/local_name.h"
#include "core/retrieval/path_taken.h"
#include "core/retrieval/retrieval_progress.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/shell/event_wait.h"
#include "core/shell/run_state.h"
#include "core/shell/settings_keys.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

// The progress line is drawn at most this often: a fast batch reports
// thousands of pieces a second.
constexpr qint64 kRedrawMs = 100;

bool IsWebFile(const QString& address) {
  return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

bool IsFtp(const QString& address) {
  return address.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive);
}

}  // namespace

ParallelRetrieval::ParallelRetrieval(const Parts& parts, QObject* parent)
    : QObject(parent), parts_(parts) {}

ParallelRetrieval::~ParallelRetrieval() { StopAll(); }

void ParallelRetrieval::SetConnections(int connections) {
  connections_ = qBound(1, connections, kMostConnections);
  parts_.ftp_sessions.SetLimitPerServer(connections_);
}

void ParallelRetrieval::Run(const QStringList& addresses, const Finished& finished) {
  finished_ = finished;
  pending_.clear();
  for (int i = 0; i < addresses.size(); ++i) pending_.append(Pending{i, addresses[i]});
  count_ = int(addresses.size());
  ended_ = 0;
  bytes_ended_ = 0;
  clock_.start();
  since_shown_.start();
  parts_.status.SetStatus(1, kDownloadingFile);
  Schedule();
  WaitUntil([this] {
    return parts_.run.operations.StopRequested() || (pending_.isEmpty() && running_.empty());
  });
  if (parts_.run.operations.StopRequested()) StopAll();
  pending_.clear();
  reserved_.clear();
  parts_.status.SetProgressLine(QString());
  parts_.status.SetProgress(0);
  finished_ = nullptr;
}

void ParallelRetrieval::Schedule() {
  schedule_posted_ = false;
  for (auto it = pending_.begin(); it != pending_.end() && int(running_.size()) < connections_;) {
    if (parts_.run.operations.StopRequested()) return;
    const Pending item = *it;
    // Taken off first: a one-at-a-time item may let the event loop run.
    it = pending_.erase(it);
    if (TryStart(item)) continue;
    it = pending_.insert(it, item);
    ++it;
  }
}

bool ParallelRetrieval::TryStart(const Pending& item) {
  if (IsWebFile(item.address)) return StartHttp(item);
  if (IsFtp(item.address)) return StartFtp(item);
  RetrievalOutcome outcome;
  if (one_at_a_time_) {
    outcome = one_at_a_time_(item.address);
  } else {
    outcome.reason = kCannotRetrieve + item.address;
  }
  outcome.index = item.index;
  outcome.address = item.address;
  Report(outcome);
  return true;
}

QString ParallelRetrieval::ReserveName(const QString& wanted) {
  const QString& dir = parts_.run.settings.destination;
  QString name = wanted;
  while (reserved_.contains(name) || PathTaken(dir + name)) name = NextCopyName(name);
  reserved_.insert(name);
  return name;
}

TransferControl* ParallelRetrieval::FreeTransfer() {
  if (!free_transfers_.isEmpty()) return free_transfers_.takeLast();
  transfers_.push_back(parts_.make_transfer());
  return transfers_.back().get();
}

bool ParallelRetrieval::StartHttp(const Pending& item) {
  const QString& address = item.address;
  const auto fail = [&](const QString& reason) {
    Report(RetrievalOutcome{RetrievalOutcome::Kind::Failed, item.index, address, QString(),
                            HttpRetrieval::FailureText(address, reason), reason});
    return true;
  };
  if (address.endsWith(u'/') || address.endsWith(u'\\'))
    return fail(QStringLiteral("no file name in the address"));
  // "HTTPS://" and "HTTP://" in any letter case; QUrl wants the scheme in lower case.
  const qsizetype colon = address.indexOf(u':');
  const QUrl url(address.left(colon).toLower() + address.mid(colon), QUrl::TolerantMode);
  if (!url.isValid()) return fail(QStringLiteral("not a valid address"));

  auto running = std::make_unique<Running>();
  running->index = item.index;
  running->address = address;
  running->name = ReserveName(LocalName(address));
  running->transfer = FreeTransfer();
  running->job = std::make_unique<HttpFileJob>(*running->transfer, url,
                                               parts_.run.settings.destination + running->name);
  Launch(std::move(running));
  return true;
}

bool ParallelRetrieval::StartFtp(const Pending& item) {
  QString problem;
  const std::optional<FtpItem> ftp =
      ReadFtpItem(item.address, parts_.run.settings.email, parts_.credentials, &problem);
  if (!ftp) {
    Report(RetrievalOutcome{RetrievalOutcome::Kind::Failed, item.index, item.address, QString(),
                            FtpItemFailureText(problem), problem});
    return true;
  }
  FtpSession* session = parts_.ftp_sessions.Borrow(ftp->login);
  if (session == nullptr) return false;
  auto running = std::make_unique<Running>();
  running->index = item.index;
  running->address = item.address;
  running->name = ReserveName(ftp->parsed.file);
  running->session = session;
  running->job = std::make_unique<FtpFileJob>(*session, ftp->remote_path,
                                              parts_.run.settings.destination + running->name,
                                              timeout_seconds_);
  Launch(std::move(running));
  return true;
}

void ParallelRetrieval::Launch(std::unique_ptr<Running> running) {
  Running* item = running.get();
  FileJob* job = item->job.get();
  connect(job, &FileJob::Progress, this, [this, item](qint64 done, qint64 total) {
    item->done = done;
    item->total = total;
    ShowProgress(false);
  });
  connect(job, &FileJob::Finished, this,
          [this, item](bool stored, const QString& reason, bool refused) {
            OnJobFinished(item, stored, reason, refused);
          });
  item->clock.start();
  running_.push_back(std::move(running));
  parts_.status.SetStatus(1, kRetrievingFile + item->name);
  job->Start();
  ShowProgress(true);
}

void ParallelRetrieval::OnJobFinished(Running* item, bool stored, const QString& reason,
                                      bool refused) {
  auto it = std::find_if(running_.begin(), running_.end(),
                         [item](const auto& running) { return running.get() == item; });
  if (it == running_.end()) return;
  std::unique_ptr<Running> ended = std::move(*it);
  running_.erase(it);
  // The job is inside its own signal: it goes from the event loop.
  ended->job.release()->deleteLater();
  reserved_.remove(ended->name);
  if (ended->transfer != nullptr) free_transfers_.append(ended->transfer);
  bool wait_again = false;
  if (ended->session != nullptr) {
    FtpSessionPool& pool = parts_.ftp_sessions;
    if (stored || ended->session->Ready()) {
      pool.GiveBack(ended->session);
    } else if (refused && pool.DropRefused(ended->session)) {
      // The server holds fewer sessions than asked: the item waits for one of those.
      wait_again = true;
    } else {
      pool.Drop(ended->session);
    }
  }
  if (wait_again) {
    pending_.prepend(Pending{ended->index, ended->address});
  } else {
    RetrievalOutcome outcome{stored ? RetrievalOutcome::Kind::Done : RetrievalOutcome::Kind::Failed,
                             ended->index, ended->address, stored ? ended->name : QString(),
                             QString(), QString()};
    if (!stored) {
      outcome.cause = reason;
      outcome.reason = IsFtp(ended->address) ? kErrorRetrievingFtpFile + reason
                                             : HttpRetrieval::FailureText(ended->address, reason);
    }
    bytes_ended_ += stored ? ended->done : 0;
    Report(outcome);
  }
  ShowProgress(true);
  // The next item starts from the event loop, not inside this client's signal.
  if (!schedule_posted_) {
    schedule_posted_ = true;
    QMetaObject::invokeMethod(this, [this] { Schedule(); }, Qt::QueuedConnection);
  }
}

void ParallelRetrieval::Report(const RetrievalOutcome& outcome) {
  ++ended_;
  if (finished_) finished_(outcome);
}

void ParallelRetrieval::StopAll() {
  std::vector<std::unique_ptr<Running>> stopped = std::move(running_);
  running_.clear();
  for (auto& item : stopped) {
    item->job->Stop();
    if (item->session != nullptr) parts_.ftp_sessions.Drop(item->session);
    if (item->transfer != nullptr) free_transfers_.append(item->transfer);
    reserved_.remove(item->name);
    Report(RetrievalOutcome{RetrievalOutcome::Kind::Stopped, item->index, item->address,
                            QString(), QString(), QString()});
  }
}

void ParallelRetrieval::ShowProgress(bool at_once) {
  if (!at_once && since_shown_.elapsed() < kRedrawMs) return;
  since_shown_.restart();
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
    if (item_ms >= 500) one.bytes_per_second = double(item->done) * 1000.0 / double(item_ms);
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
