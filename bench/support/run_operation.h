#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include "core/run/operation.h"

namespace kelvane::bench {

// Runs the event loop until `operation`, already started, has ended.
inline void WaitForEnd(Operation& operation) {
  bool ended = false;
  const QMetaObject::Connection heard =
      QObject::connect(&operation, &Operation::Finished, [&ended] { ended = true; });
  while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QObject::disconnect(heard);
}

// Starts `operation` and runs the event loop until it has ended.
inline void RunToEnd(Operation& operation) {
  if (operation.Start()) WaitForEnd(operation);
}

}  // namespace kelvane::bench
