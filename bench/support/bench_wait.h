#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace kelvane::bench {

// Runs the event loop until `done` holds; a benchmark measures what the
// program does meanwhile, and a wake-up now and then sees a condition that no
// event announces.
inline void RunEventsUntil(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(100);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace kelvane::bench
