#pragma once

#include <QElapsedTimer>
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
