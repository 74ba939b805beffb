#pragma once

#include <QFile>
#include <QString>

namespace kelvane {

// A file written under a temporary name beside its final path and given the
// final name only once it is complete, so a failed or stopped transfer leaves
// nothing under that name. Unlike QSaveFile it does not force the data to the
// disk before the rename: for a large file that took a second or more, on
// the thread that runs the window, and a download has no old contents to
// protect. The final name is never taken over from an existing file.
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
  QString ErrorString() const { return error_; }

 private:
  QString final_path_;
  QFile file_;
  QString error_;
};

}  // namespace kelvane
