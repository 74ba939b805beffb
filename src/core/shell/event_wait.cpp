/*
 * Hands control to the Qt event loop, either blocking until a predicate holds or handling pending
 * events once.
 */
#include "core/shell/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace kelvane {

void WaitUntil(const std::function<bool()>& done) {
  while (!done()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void YieldToEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace kelvane
