#pragma once

#include <QMetaObject>
#include <QUrl>

#include "core/retrieval/file_job.h"

namespace kelvane {

class TransferControl;

// One web address streamed into a file through a transfer control of its own.
class HttpFileJob : public FileJob {
  Q_OBJECT

 public:
  HttpFileJob(TransferControl& transfer, const QUrl& url, const QString& path,
              QObject* parent = nullptr);
  ~HttpFileJob() override;

  void Start() override;
  void Stop() override;

 private:
  void OnFileFinished(bool stored);

  TransferControl& transfer_;
  QUrl url_;
  QString path_;
  qint64 received_ = 0;  // every byte reported was written to the file
  qint64 announced_ = 0;
  bool running_ = false;
  QMetaObject::Connection progress_;
  QMetaObject::Connection finished_;
  QMetaObject::Connection resumed_;
};

}  // namespace kelvane
