#pragma once

#include <QObject>
#include <QTimer>

namespace kelvane {

// The one-second timer `secondsTimer`. Its ticks wake every wait at least once
// a second, so waits see their time limits (each counts its own, see WaitClock)
// and move their progress bars.
class WaitTicker : public QObject {
  Q_OBJECT

 public:
  explicit WaitTicker(QObject* parent = nullptr);

  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }

 signals:
  void Ticked();

 private:
  QTimer timer_;
};

}  // namespace kelvane
