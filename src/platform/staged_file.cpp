#include "platform/staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "core/address/local_name.h"
#include "core/retrieval/replace_file.h"

namespace kelvane {
namespace {

constexpr int kMostTemporaryNames = 100;

// Read and write for all, less the umask: what a newly created file gets.
constexpr mode_t kNewFileMode = 0666;

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

// The record's first line: a record of another version is not trusted.
constexpr char kRecordHeader[] = "kelvane-staged-record 1";
constexpr qint64 kMostRecordBytes = 8192;

// A value that would break the record's lines is not kept.
bool FitsOneLine(const QByteArray& value) {
  return !value.contains('\n') && !value.contains('\r') && !value.contains('\0');
}

QByteArray RecordText(const StagedRecord& record) {
  QByteArray text = QByteArray(kRecordHeader) + '\n';
  text += "address " + record.address.toUtf8() + '\n';
  if (!record.etag.isEmpty()) text += "etag " + record.etag + '\n';
  if (!record.last_modified.isEmpty()) text += "last-modified " + record.last_modified + '\n';
  if (record.length >= 0) text += "length " + QByteArray::number(record.length) + '\n';
  return text;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qint64 size = bytes.size();
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size_t(size));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool PathExists(const QString& path) {
  struct stat info {};
  return ::lstat(Native(path).constData(), &info) == 0;
}

}  // namespace

StagedFile::StagedFile(const QString& final_path) : final_path_(final_path) {}

QString StagedFile::StagingPathFor(int attempt) const {
  const qsizetype folder_end = final_path_.lastIndexOf(u'/') + 1;
  return final_path_.left(folder_end) + StagingName(final_path_.mid(folder_end), attempt);
}

StagedRecord ReadStagedRecord(const QString& path) {
  StagedRecord record;
  // Non-blocking: a pipe planted under the name would otherwise wait for a writer.
  const int fd =
      ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return record;
  struct stat info {};
  QByteArray text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMostRecordBytes) {
    text.resize(qsizetype(info.st_size));
    if (::read(fd, text.data(), size_t(text.size())) != ssize_t(text.size())) text.clear();
  }
  ::close(fd);
  const QList<QByteArray> lines = text.split('\n');
  // The header, the lines, and the empty piece after the last line's end.
  if (lines.size() < 3 || lines.first() != kRecordHeader || !lines.last().isEmpty()) return record;
  StagedRecord read;
  for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
    const QByteArray& line = lines[i];
    const qsizetype space = line.indexOf(' ');
    if (space <= 0) return record;
    const QByteArray key = line.left(space);
    const QByteArray value = line.mid(space + 1);
    bool ok = true;
    if (key == "address") {
      read.address = QString::fromUtf8(value);
    } else if (key == "etag") {
      read.etag = value;
    } else if (key == "last-modified") {
      read.last_modified = value;
    } else if (key == "length") {
      read.length = value.toLongLong(&ok);
      if (!ok || read.length < 0) return record;
    } else {
      return record;
    }
  }
  return read;
}

StagedFile::~StagedFile() { Abandon(); }

bool StagedFile::OpenResumable(const QString& address) {
  if (final_path_.contains(QChar(u'\0'))) return Open();
  for (int n = 0; n < kMostTemporaryNames; ++n) {
    const QString path = StagingPathFor(n);
    if (!PathExists(path)) break;
    if (OpenAt(path, address)) return true;
  }
  return Open();
}

// Continues the staged file at `path` when its record names `address`, it is
// a plain file of one name (no link, no second name elsewhere) and no other
// run holds it.
bool StagedFile::OpenAt(const QString& path, const QString& address) {
  const StagedRecord record = ReadStagedRecord(RecordPath(path));
  if (record.address.isEmpty() || record.address != address) return false;
  const int fd =
      ::open(Native(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      ::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::lseek(fd, 0, SEEK_END) != info.st_size) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  staging_path_ = path;
  resume_offset_ = info.st_size;
  found_ = record;
  recorded_ = true;
  return true;
}

bool StagedFile::Restart() {
  resume_offset_ = 0;
  found_ = StagedRecord();
  if (::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0) return true;
  Fail(staging_path_, errno);
  return false;
}

bool StagedFile::WriteRecord(const StagedRecord& record) {
  if (fd_ < 0) return false;
  const QString path = RecordPath(staging_path_);
  const QByteArray native = Native(path);
  const bool fits = FitsOneLine(record.address.toUtf8()) && FitsOneLine(record.etag) &&
                    FitsOneLine(record.last_modified);
  // A record is made afresh, never written through whatever has its name.
  ::unlink(native.constData());
  recorded_ = false;
  if (!fits) return false;
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        kNewFileMode);
  if (fd < 0) {
    Fail(path, errno);
    return false;
  }
  const bool written = WriteAll(fd, RecordText(record));
  if (::close(fd) != 0 || !written) {
    ::unlink(native.constData());
    Fail(path, ENOSPC);
    return false;
  }
  recorded_ = true;
  return true;
}

void StagedFile::Abandon() {
  if (!recorded_ || staging_path_.isEmpty()) return Discard();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  staging_path_.clear();
}

bool StagedFile::Open() {
  // The system would end the name at a NUL: a different file.
  if (final_path_.contains(QChar(u'\0'))) {
    Fail(final_path_, EINVAL);
    return false;
  }
  // A name left by an earlier run that was killed is passed over, not reused.
  QString path;
  for (int n = 0; n < kMostTemporaryNames; ++n) {
    path = StagingPathFor(n);
    fd_ = ::open(Native(path).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
    if (fd_ >= 0) {
      // Held while it is written: another run never continues this file meanwhile.
      ::flock(fd_, LOCK_EX | LOCK_NB);
      staging_path_ = path;
      resume_offset_ = 0;
      // A record left beside a name that was free speaks of another file.
      ::unlink(Native(RecordPath(path)).constData());
      return true;
    }
    if (errno != EEXIST) break;
  }
  Fail(path, errno);
  return false;
}

bool StagedFile::Write(const char* data, qint64 size) {
  errno = 0;
  if (WriteAll(fd_, QByteArray::fromRawData(data, qsizetype(size)))) return true;
  Fail(staging_path_, errno != 0 ? errno : ENOSPC);
  return false;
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
  if (recorded_) ::unlink(Native(RecordPath(staging_path_)).constData());
  recorded_ = false;
  staging_path_.clear();
  return true;
}

void StagedFile::Discard() {
  if (staging_path_.isEmpty()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(Native(staging_path_).constData());
  if (recorded_) ::unlink(Native(RecordPath(staging_path_)).constData());
  recorded_ = false;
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
