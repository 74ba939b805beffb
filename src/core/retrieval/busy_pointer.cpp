/*
 * Shows Qt's busy override cursor while the object lives; the destructor restores it only when the
 * constructor set it.
 */
#include "core/retrieval/busy_pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

BusyPointer::BusyPointer() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  set_ = true;
}

BusyPointer::~BusyPointer() {
  if (set_) QGuiApplication::restoreOverrideCursor();
}

}  // namespace kelvane
