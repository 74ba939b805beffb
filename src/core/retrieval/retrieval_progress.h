#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QtGlobal>

namespace kelvane {

class StatusModel;

// How far one retrieval has come, and where it stands in its batch.
struct RetrievalFigures {
  QString name;
  qint64 done = 0;
  qint64 total = 0;             // 0 when the size was not announced
  double bytes_per_second = 0;  // 0 while not yet known
  int index = 0;                // 1-based place in the batch; 0 outside a batch
  int count = 0;
};

// "pic.gif  1.50 MiB of 20.0 MiB  512 KiB/s  37 s left  3 of 20"; what is not
// known is left out.
QString RetrievalProgressText(const RetrievalFigures& figures);
// How far a batch of items retrieved at once has come.
struct BatchFigures {
  int ended = 0;  // items that have ended, stored or not
  int count = 0;
  qint64 bytes = 0;             // of every item, ended or running
  double bytes_per_second = 0;  // 0 while not yet known
  QList<RetrievalFigures> running;  // index and count unused
};

// "3 of 20 done  1.50 MiB  512 KiB/s  |  a.gif 10.0 KiB of 20.0 KiB 80.0 KiB/s  |  b.gif 0 B".
QString BatchProgressText(const BatchFigures& figures);

// "37 s", "2 min 05 s", "1 h 03 min".
QString DurationText(qint64 seconds);

// Keeps the status bar's progress line while one retrieval runs, from the
// transfer reports of the status model.
class RetrievalProgress {
 public:
  explicit RetrievalProgress(StatusModel& status);
  ~RetrievalProgress();
  RetrievalProgress(const RetrievalProgress&) = delete;
  RetrievalProgress& operator=(const RetrievalProgress&) = delete;

  void Begin(const QString& name, int index, int count);
  void End();

 private:
  void Advanced(qint64 done, qint64 total);

  StatusModel& status_;
  QMetaObject::Connection reports_;
  RetrievalFigures figures_;
  QElapsedTimer clock_;
  bool running_ = false;
};

}  // namespace kelvane
