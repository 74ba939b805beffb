#include "core/run/shell_open.h"

#include <QCursor>
#include <QGuiApplication>

namespace kelvane {

bool ShellOpen(ShellOpener& opener, Prompter& prompter, const QString& target) {
  const bool has_cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  if (has_cursor) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
  const bool opened = opener.Open(target);
  if (has_cursor) QGuiApplication::restoreOverrideCursor();
  if (!opened) prompter.Message(kShellOpenFailed, Prompter::Buttons::Ok);
  return opened;
}

}  // namespace kelvane
