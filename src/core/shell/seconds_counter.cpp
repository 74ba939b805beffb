/*
 * Counts seconds into the shared RunState on a one-second QTimer and emits Ticked after each
 * count.
 */
#include "core/shell/seconds_counter.h"

namespace kelvane {

SecondsCounter::SecondsCounter(RunState& run, QObject* parent) : QObject(parent), run_(run) {
  timer_.setInterval(1000);
  timer_.setObjectName(QStringLiteral("secondsTimer"));
  connect(&timer_, &QTimer::timeout, this, &SecondsCounter::Tick);
}

void SecondsCounter::Start() { timer_.start(); }
void SecondsCounter::Stop() { timer_.stop(); }

void SecondsCounter::Tick() {
  run_.WaitSeconds += 1;
  // After a tick the value runs 1, 2, … 60, then 61 wraps to 0.
  if (run_.WaitSeconds > 60) run_.WaitSeconds = 0;
  emit Ticked();
}

}  // namespace kelvane
