/*
 * Hands a path or an address to the desktop's default handler; any text containing "://" counts as
 * an address.
 */
#include "gui/desktop_open.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace kelvane {

bool DesktopOpener::Open(const QString& target) {
  const bool is_address = target.contains(QStringLiteral("://"));
  // A local path that does not exist returns false without asking the desktop.
  if (!is_address && !QFileInfo::exists(target)) return false;
  const QUrl url = is_address ? QUrl(target) : QUrl::fromLocalFile(target);
  return QDesktopServices::openUrl(url);
}

}  // namespace kelvane
