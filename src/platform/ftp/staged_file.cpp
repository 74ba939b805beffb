#include "platform/ftp/staged_file.h"

namespace kelvane {
namespace {

constexpr int kMostTemporaryNames = 100;

// Read and write for all, less the umask: what a newly created file gets.
constexpr QFileDevice::Permissions kNewFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

}  // namespace

StagedFile::StagedFile(const QString& final_path) : final_path_(final_path) {}

StagedFile::~StagedFile() { Discard(); }

bool StagedFile::Open() {
  // A name left by an earlier run that was killed is passed over, not reused.
  for (int n = 0; n < kMostTemporaryNames; ++n) {
    const QString suffix = n > 0 ? QString::number(n) : QString();
    file_.setFileName(final_path_ + QStringLiteral(".part") + suffix);
    // Pieces arrive in large blocks; a write buffer would only copy them once more.
    if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                   kNewFilePermissions)) {
      return true;
    }
    if (!file_.exists()) break;
  }
  error_ = file_.errorString();
  file_.setFileName(QString());
  return false;
}

bool StagedFile::Write(const char* data, qint64 size) {
  if (file_.write(data, size) == size) return true;
  error_ = file_.errorString();
  return false;
}

bool StagedFile::Commit() {
  file_.close();
  if (file_.error() != QFileDevice::NoError) {
    error_ = file_.errorString();
  } else if (!file_.rename(final_path_)) {  // refuses an existing final name
    error_ = file_.errorString();
  } else {
    file_.setFileName(QString());
    return true;
  }
  Discard();
  return false;
}

void StagedFile::Discard() {
  if (file_.fileName().isEmpty()) return;
  file_.close();
  file_.remove();
  file_.setFileName(QString());
}

}  // namespace kelvane
