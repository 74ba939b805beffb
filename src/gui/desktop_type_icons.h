#pragma once

#include <QIcon>
#include <QMimeDatabase>

#include "core/lists/type_icons.h"

namespace kelvane {

// File-type icons from the desktop: the MIME type that the extension maps to,
// and that type's icon in the icon theme, or its generic icon as a second try.
class DesktopTypeIcons : public TypeIcons {
 public:
  // Makes sure an icon theme is in use (see UseDesktopIconTheme).
  DesktopTypeIcons();

  QString GetDefaultIcon(const QString& type) override;
  QVariant ExtractTypeIcon(const QString& icon_name) override;

 private:
  QMimeDatabase mime_database_;
};

// Without a desktop session (the offscreen platform, a bare window manager) Qt
// names no icon theme, or one that is not installed; fall back to Adwaita,
// which the set-up script installs. A theme the desktop chose is kept.
void UseDesktopIconTheme();

}  // namespace kelvane
