#pragma once

#include <QFile>
#include <QString>

namespace kelvane {

// A text file written line by line in UTF-8, each line ended by CR LF. The
// file is closed when the writer goes, whatever happened; what was written
// before an error stays.
class TextFileWriter {
 public:
  // Creates the file, or empties it when it exists.
  explicit TextFileWriter(const QString& path);

  bool IsOpen() const { return file_.isOpen(); }
  // False once any write has failed.
  bool WriteLine(const QString& line);
  // Writes out what is held back and closes; false when anything failed.
  bool Close();
  // Why the last write, open or close failed.
  QString ErrorString() const { return file_.errorString(); }

 private:
  QFile file_;
  bool failed_ = false;
};

}  // namespace kelvane
