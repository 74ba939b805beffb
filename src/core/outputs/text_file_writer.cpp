/*
 * Writes lines as UTF-8, each ended by CR LF, to a file emptied at construction; a failed open,
 * short write, flush or close sets failed_, and it stays set.
 */
#include "core/outputs/text_file_writer.h"

namespace kelvane {

TextFileWriter::TextFileWriter(const QString& path) : file_(path) {
  failed_ = !file_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

bool TextFileWriter::WriteLine(const QString& line) {
  if (failed_) return false;
  const QByteArray bytes = line.toUtf8() + "\r\n";
  // A write that takes fewer bytes than the whole line also counts as a failure.
  failed_ = file_.write(bytes) != bytes.size();
  return !failed_;
}

bool TextFileWriter::Close() {
  if (!file_.isOpen()) return false;
  if (!file_.flush()) failed_ = true;
  file_.close();
  if (file_.error() != QFileDevice::NoError) failed_ = true;
  return !failed_;
}

}  // namespace kelvane
