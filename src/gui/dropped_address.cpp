/*
 * The text is trimmed of surrounding spaces; a drop with neither URLs nor text gives an empty
 * string.
 */
#include "gui/dropped_address.h"

#include <QMimeData>
#include <QUrl>

namespace kelvane {

QString DroppedAddress(const QMimeData& data) {
  if (data.hasUrls() && !data.urls().isEmpty()) return data.urls().first().toString();
  if (data.hasText()) return data.text().section(u'\n', 0, 0).trimmed();
  return {};
}

}  // namespace kelvane
