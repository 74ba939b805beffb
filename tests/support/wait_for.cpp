#include "support/wait_for.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace kelvane::testing {

bool RunEventsUntil(const std::function<bool()>& done, int limit_ms) {
  const QDeadlineTimer deadline(limit_ms);
  // Wakes the loop now and then, so the limit is seen while nothing happens.
  QTimer wake;
  wake.start(50);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

bool WaitFor(const std::function<bool()>& done, const QString& what, int limit_ms) {
  if (RunEventsUntil(done, limit_ms)) return true;
  ADD_FAILURE() << "waited " << limit_ms << " ms for " << what.toStdString();
  return false;
}

void DrainEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace kelvane::testing
