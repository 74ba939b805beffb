/*
 * Shows the busy state by pushing an application-wide override cursor, and is the installed
 * pointer display from construction to destruction.
 */
#include "gui/override_cursor_display.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

OverrideCursorDisplay::OverrideCursorDisplay() { InstallPointerDisplay(this); }

OverrideCursorDisplay::~OverrideCursorDisplay() { InstallPointerDisplay(nullptr); }

void OverrideCursorDisplay::ShowBusy(Kind kind) {
  // Each call pushes onto Qt's override-cursor stack, so every ShowBusy needs exactly one matching
  // Restore.
  QGuiApplication::setOverrideCursor(
      QCursor(kind == Kind::kWaiting ? Qt::WaitCursor : Qt::BusyCursor));
}

void OverrideCursorDisplay::Restore() { QGuiApplication::restoreOverrideCursor(); }

}  // namespace kelvane
