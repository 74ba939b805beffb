#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace kelvane {

// One file being retrieved while others are: started, it reports its bytes
// and then, once, how it ended. Stop ends it at once and removes what it wrote;
// no Finished follows a Stop.
class FileJob : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual void Start() = 0;
  virtual void Stop() = 0;

 signals:
  void Progress(qint64 done, qint64 total);
  // `reason` says why a file was not stored; `refused` marks an FTP server
  // that refused the session itself, so that the item may wait for another.
  void Finished(bool stored, const QString& reason, bool refused);
};

}  // namespace kelvane
