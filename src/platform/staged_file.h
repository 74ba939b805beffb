#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace kelvane {

// What a resumable staged file keeps beside it ("name.part.meta"), so that a
// later retrieval of the same address continues where the file ends: the
// address and the server's validators. It names no path.
struct StagedRecord {
  QString address;
  QByteArray etag;
  QByteArray last_modified;
  qint64 length = -1;  // the whole document's, -1 when not announced
};

// A file written under a temporary name ("name.part", or a short one when that
// would be too long a name: StagingName) beside its final path
// and given the final name only once it is complete, so a failed, stopped or
// killed transfer leaves nothing under that name. Whatever a server sends,
// nothing is written outside the chosen folder: the temporary file is created
// exclusively and a link in its place is never followed, and the final name
// never replaces what is already there, a dangling link included. Unlike
// QSaveFile it does not force the data to the disk before the rename: for a
// large file that took a second or more on the thread that runs the window.
//
// A resumable one (OpenResumable) continues a staged file left by an earlier
// run when its record names the same address, and once it has written its
// own record it is kept, not removed, when it ends uncommitted.
class StagedFile {
 public:
  explicit StagedFile(const QString& final_path);
  ~StagedFile();  // abandons what was written unless committed
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Creates the temporary file; false when it cannot be created.
  bool Open();
  // Opens the staged file that an earlier run left for `address`, with a
  // readable record naming it, to continue at its end; otherwise as Open.
  bool OpenResumable(const QString& address);
  // Where the opened file ends: the byte to continue from (0 for a new one).
  qint64 ResumeOffset() const { return resume_offset_; }
  // The record found by OpenResumable; its address is empty for a new file.
  const StagedRecord& FoundRecord() const { return found_; }
  // Empties the file to start over.
  bool Restart();
  // Writes the record beside the file: from now on an uncommitted end keeps both.
  bool WriteRecord(const StagedRecord& record);

  bool Write(const char* data, qint64 size);
  // Closes the file and gives it its final name; false (and nothing kept)
  // when that fails.
  bool Commit();
  // Removes what was written, and its record.
  void Discard();
  // The modification time the file is to keep once committed (the server's);
  // without one it keeps the time it was written.
  void SetModificationTime(const QDateTime& time) { modification_time_ = time; }
  // Ends uncommitted: a file with a record is closed and kept to be resumed,
  // any other is removed.
  void Abandon();
  // Why the last step failed: the file's name and the system's reason.
  QString ErrorString() const { return error_; }
  // The temporary file's path while it is open; empty otherwise.
  QString StagingPath() const { return staging_path_; }
  // The record's path beside a staged file.
  static QString RecordPath(const QString& staging_path) {
    return staging_path + QStringLiteral(".meta");
  }

 private:
  // The temporary name of the `attempt`-th try, in the final path's folder.
  QString StagingPathFor(int attempt) const;
  bool OpenAt(const QString& path, const QString& address);
  bool Close();
  void ApplyModificationTime();
  bool TakeFinalName();
  void Fail(const QString& path, int error_number);

  QString final_path_;
  QString staging_path_;
  int fd_ = -1;
  qint64 resume_offset_ = 0;
  StagedRecord found_;
  bool recorded_ = false;
  QString error_;
  QDateTime modification_time_;
};

// The record in `path` when it is readable, of this version and whole; one
// with an empty address otherwise.
StagedRecord ReadStagedRecord(const QString& path);

}  // namespace kelvane
