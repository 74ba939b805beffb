#pragma once

#include <QFile>
#include <QTimer>

#include "core/retrieval/file_job.h"

namespace kelvane {

// A "file:///" item: the file is copied into the destination as a download
// would store it, a slice at a time on a zero-timer so that the window stays
// live, into "name.part" created exclusively and renamed once complete.
class LocalFileJob : public FileJob {
  Q_OBJECT

 public:
  LocalFileJob(const QString& source_path, const QString& target_path, QObject* parent = nullptr);
  ~LocalFileJob() override;

  void Start() override;
  void Stop() override;

 private:
  void CopySlice();
  void End(const QString& reason);

  QString source_path_;
  QString target_path_;
  QFile source_;
  QFile part_;
  qint64 total_ = 0;
  qint64 copied_ = 0;
  QTimer slices_;
};

}  // namespace kelvane
