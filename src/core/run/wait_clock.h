#pragma once

#include <QElapsedTimer>

namespace kelvane {

// The whole seconds one wait has lasted, counted from its own start: each wait
// has its own clock, so no wait can shorten or lengthen another one's limit.
class WaitClock {
 public:
  WaitClock() { started_.start(); }
  int Seconds() const { return int(started_.elapsed() / 1000); }
  // True once the wait has lasted longer than `limit_seconds`.
  bool Over(int limit_seconds) const { return Seconds() > limit_seconds; }

 private:
  QElapsedTimer started_;
};

}  // namespace kelvane
