#pragma once

#include <QObject>
#include <QTimer>

#include "core/shell/run_state.h"

namespace kelvane {

// The one-second timer `secondsTimer`: advances WaitSeconds from 0 to 60 and round
// again. Its ticks also wake every wait at least once a second.
class SecondsCounter : public QObject {
  Q_OBJECT

 public:
  explicit SecondsCounter(RunState& run, QObject* parent = nullptr);

  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }

  // One tick, as the timer does it.
  void Tick();

 signals:
  void Ticked();

 private:
  RunState& run_;
  QTimer timer_;
};

}  // namespace kelvane
