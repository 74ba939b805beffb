#pragma once

#include <QDateTime>
#include <QString>

namespace kelvane {

// A file written under a temporary name ("name.part") beside its final path
// and given the final name only once it is complete, so a failed, stopped or
// killed transfer leaves nothing under that name. Whatever a server sends,
// nothing is written outside the chosen folder: the temporary file is created
// exclusively and a link in its place is never followed, and the final name
// never replaces what is already there, a dangling link included. Unlike
// QSaveFile it does not force the data to the disk before the rename: for a
// large file that took a second or more on the thread that runs the window.
class StagedFile {
 public:
  explicit StagedFile(const QString& final_path);
  ~StagedFile();  // discards what was written unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file; false when it cannot be created.
  bool Open();
  bool Write(const char* data, qint64 size);
  // Closes the file and gives it its final name; false (and nothing kept)
  // when that fails.
  bool Commit();
  // Removes what was written.
  void Discard();
  // The modification time the file is to keep once committed (the server's);
  // without one it keeps the time it was written.
  void SetModificationTime(const QDateTime& time) { modification_time_ = time; }
  // Why the last step failed: the file's name and the system's reason.
  QString ErrorString() const { return error_; }
  // The temporary file's path while it is open; empty otherwise.
  QString StagingPath() const { return staging_path_; }

 private:
  bool Close();
  void ApplyModificationTime();
  bool TakeFinalName();
  void Fail(const QString& path, int error_number);

  QString final_path_;
  QString staging_path_;
  int fd_ = -1;
  QString error_;
  QDateTime modification_time_;
};

}  // namespace kelvane
