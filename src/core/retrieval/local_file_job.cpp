/*
 * Copies a local file into a staging file beside the target, one 1 MiB block per zero-interval
 * timer tick, then renames it to the target. Start opens both files and starts the timer.
 * CopySlice writes one block and emits Progress. End stops the timer and emits Finished, and Stop
 * cancels without emitting.
 */
#include "core/retrieval/local_file_job.h"

#include <QFileInfo>

#include "core/address/local_name.h"

namespace kelvane {
namespace {

constexpr qint64 kCopyBlock = 1 << 20;

}  // namespace

LocalFileJob::LocalFileJob(const QString& source_path, const QString& target_path,
                           QObject* parent)
    : FileJob(parent), source_path_(source_path), target_path_(target_path) {
  slices_.setInterval(0);
  connect(&slices_, &QTimer::timeout, this, &LocalFileJob::CopySlice);
}

LocalFileJob::~LocalFileJob() { Stop(); }

void LocalFileJob::Start() {
  QString reason;
  if (QFileInfo(source_path_).isDir()) {
    reason = QStringLiteral("a directory");
  } else {
    source_.setFileName(source_path_);
    // Created exclusively: an existing file or link of that name is never written through.
    const QFileInfo target(target_path_);
    part_.setFileName(target.path() + u'/' + StagingName(target.fileName(), 0));
    if (!source_.open(QIODevice::ReadOnly)) {
      reason = source_.errorString();
    } else if (!part_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      reason = part_.errorString();
    }
  }
  // total_ is the source size only when the source opened, and 0 otherwise.
  total_ = source_.isOpen() ? source_.size() : 0;
  copied_ = 0;
  if (!reason.isEmpty()) {
    // Finished comes from the event loop, never inside Start.
    source_.close();
    QTimer::singleShot(0, this, [this, reason] { End(reason); });
    return;
  }
  slices_.start();
}

void LocalFileJob::CopySlice() {
  const QByteArray block = source_.read(kCopyBlock);
  // An empty read means either end of file or a read error; only the source's error state tells
  // them apart.
  if (block.isEmpty()) {
    if (source_.error() != QFileDevice::NoError) return End(source_.errorString());
    part_.close();
    if (part_.error() != QFileDevice::NoError) return End(part_.errorString());
    // QFile::rename never replaces an existing file.
    if (!part_.rename(target_path_)) return End(part_.errorString());
    return End(QString());
  }
  // A short write ends the job with the staging file's error text.
  if (part_.write(block) != block.size()) return End(part_.errorString());
  copied_ += block.size();
  emit Progress(copied_, total_);
}

void LocalFileJob::End(const QString& reason) {
  slices_.stop();
  source_.close();
  if (!reason.isEmpty() && part_.isOpen()) {
    part_.close();
    part_.remove();
  }
  emit Finished(reason.isEmpty() ? OperationResult::Done(target_path_)
                                 : OperationResult::Failure(source_path_, reason),
                false);
}

// Acts only while copying: it removes the staging file and emits no Finished. The destructor calls
// it, so a job that is destroyed mid-copy leaves no staging file.
void LocalFileJob::Stop() {
  if (!slices_.isActive()) return;
  slices_.stop();
  source_.close();
  part_.close();
  part_.remove();
}

}  // namespace kelvane
