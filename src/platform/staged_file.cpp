#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace kelvane {
namespace {

constexpr int kMostTemporaryNames = 100;

// Read and write for all, less the umask: what a newly created file gets.
constexpr mode_t kNewFileMode = 0666;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// Gives `from` the name `to` unless something, even a dangling link, has it.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  // Some file systems refuse the flag; a hard link never replaces either.
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (::link(from.constData(), to.constData()) != 0) return errno;
  ::unlink(from.constData());
  return 0;
}

}  // namespace

StagedFile::StagedFile(const QString& final_path) : final_path_(final_path) {}

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Open() {
  // The system would end the name at a NUL: a different file.
  if (final_path_.contains(QChar(u'\0'))) {
    Fail(final_path_, EINVAL);
    return false;
  }
  // A name left by an earlier run that was killed is passed over, not reused.
  QString path;
  for (int n = 0; n < kMostTemporaryNames; ++n) {
    path = final_path_ + QStringLiteral(".part") + (n > 0 ? QString::number(n) : QString());
    fd_ = ::open(Native(path).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) {
      staging_path_ = path;
      return true;
    }
    if (errno != EEXIST) break;
  }
  Fail(path, errno);
  return false;
}

bool StagedFile::Write(const char* data, qint64 size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size_t(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      Fail(staging_path_, written < 0 ? errno : ENOSPC);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

bool StagedFile::Commit() {
  if (fd_ < 0) {
    if (error_.isEmpty()) Fail(final_path_, EBADF);
    Discard();
    return false;
  }
  if (!Close() || !TakeFinalName()) {
    Discard();
    return false;
  }
  staging_path_.clear();
  return true;
}

void StagedFile::Discard() {
  if (staging_path_.isEmpty()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(Native(staging_path_).constData());
  staging_path_.clear();
}

bool StagedFile::Close() {
  ApplyModificationTime();
  const int result = ::close(fd_);
  fd_ = -1;
  if (result == 0) return true;
  Fail(staging_path_, errno);
  return false;
}

// Through the open descriptor: whatever the names point to meanwhile, only
// this file is touched. A time the file system refuses is no failure: the
// data are complete.
void StagedFile::ApplyModificationTime() {
  if (!modification_time_.isValid()) return;
  const qint64 ms = modification_time_.toMSecsSinceEpoch();
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1].tv_sec = time_t(ms / 1000);
  times[1].tv_nsec = long(ms % 1000) * 1000000L;
  if (times[1].tv_nsec < 0) {
    times[1].tv_sec -= 1;
    times[1].tv_nsec += 1000000000L;
  }
  ::futimens(fd_, times);
}

bool StagedFile::TakeFinalName() {
  const int error_number = RenameNoReplace(Native(staging_path_), Native(final_path_));
  if (error_number == 0) return true;
  Fail(final_path_, error_number);
  return false;
}

void StagedFile::Fail(const QString& path, int error_number) {
  error_ = QStringLiteral("%1: %2").arg(path, qt_error_string(error_number));
}

}  // namespace kelvane
