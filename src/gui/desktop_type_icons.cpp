/*
 * Makes sure a usable icon theme is set, then maps a file extension through the MIME database to a
 * theme icon name. GetDefaultIcon yields the name, and ExtractTypeIcon later loads it; an empty
 * name or a null QVariant means no icon.
 */
#include "gui/desktop_type_icons.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeType>
#include <QStandardPaths>

namespace kelvane {
namespace {

const QString kFallbackTheme = QStringLiteral("Adwaita");

// A theme counts as installed when some search path holds its index.theme; an empty name never
// does.
bool ThemeInstalled(const QString& theme) {
  if (theme.isEmpty()) return false;
  for (const QString& path : QIcon::themeSearchPaths()) {
    if (QFileInfo::exists(QDir(path).filePath(theme + QStringLiteral("/index.theme")))) return true;
  }
  return false;
}

// Where desktops keep icon themes; without a desktop session Qt may look
// only in its own resources.
void AddDesktopSearchPaths() {
  QStringList paths = QIcon::themeSearchPaths();
  QStringList desktop = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                  QStringLiteral("icons"),
                                                  QStandardPaths::LocateDirectory);
  // The user's ~/.icons is tried first; folders already searched or not present are skipped, and
  // the search paths are only replaced when something was added.
  desktop.prepend(QDir::homePath() + QStringLiteral("/.icons"));
  bool added = false;
  for (const QString& path : desktop) {
    if (!paths.contains(path) && QFileInfo(path).isDir()) {
      paths << path;
      added = true;
    }
  }
  if (added) QIcon::setThemeSearchPaths(paths);
}

}  // namespace

void UseDesktopIconTheme() {
  // A "hicolor" theme name counts as no choice, as does a theme whose index.theme cannot be found.
  const auto chosen = [] {
    return QIcon::themeName() != QLatin1String("hicolor") && ThemeInstalled(QIcon::themeName());
  };
  if (chosen()) return;
  AddDesktopSearchPaths();
  // Adwaita is set only if the named theme is still unusable after the search was widened, and
  // Adwaita itself is found.
  if (!chosen() && ThemeInstalled(kFallbackTheme)) QIcon::setThemeName(kFallbackTheme);
}

DesktopTypeIcons::DesktopTypeIcons() { UseDesktopIconTheme(); }

QString DesktopTypeIcons::GetDefaultIcon(const QString& type) {
  QString extension = type.trimmed();
  if (extension.startsWith('.')) extension.remove(0, 1);
  if (extension.isEmpty()) return QString();
  // A made-up name lets the database match on the extension alone: "jpg" is looked up as "a.jpg".
  const QMimeType mime = mime_database_.mimeTypeForFile(QStringLiteral("a.") + extension,
                                                        QMimeDatabase::MatchExtension);
  if (!mime.isValid() || mime.isDefault()) return QString();
  for (const QString& name : {mime.iconName(), mime.genericIconName()}) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return name;
  }
  return QString();
}

QVariant DesktopTypeIcons::ExtractTypeIcon(const QString& icon_name) {
  const QIcon icon = QIcon::fromTheme(icon_name);
  return icon.isNull() ? QVariant() : QVariant(icon);
}

}  // namespace kelvane
