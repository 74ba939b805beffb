/*
 * Pushes a busy override cursor under a QGuiApplication and pops it at destruction only if it was
 * pushed, keeping the two paired.
 */
#include "core/retrieval/hourglass_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

HourglassPointer::HourglassPointer() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  set_ = true;
}

HourglassPointer::~HourglassPointer() {
  if (set_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace kelvane
