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

  // The file already stored under the wanted name: the server is asked for
  // the body only when its copy changed since.
  void SetStoredCopy(const StoredCopy& stored) { stored_ = stored; }

  void Start() override;
  void Stop() override;

 private:
  void OnFileFinished(bool stored);
  void OnFileUnchanged();
  void Unhook();

  TransferControl& transfer_;
  QUrl url_;
  QString path_;
  qint64 received_ = 0;  // every byte reported was written to the file
  qint64 announced_ = 0;
  bool running_ = false;
  QMetaObject::Connection progress_;
  QMetaObject::Connection finished_;
  QMetaObject::Connection resumed_;
  QMetaObject::Connection unchanged_;
  StoredCopy stored_;
};

}  // namespace kelvane
