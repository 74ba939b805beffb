#include "core/run/busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

BusyPointer::BusyPointer() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  shown_ = true;
}

BusyPointer::~BusyPointer() {
  if (shown_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace kelvane
