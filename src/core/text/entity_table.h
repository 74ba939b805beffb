#pragma once

#include <QString>
#include <QStringView>
#include <span>

namespace kelvane {

// One row of the character-reference table: the name between "&" and ";"
// and the text it decodes to.
struct EntityRow {
  QStringView name;
  QString text;
};

// The rows in the order they are applied: "quot", "amp", "lt", "gt", then the
// Latin-1 names from "nbsp" (160) to "yuml" (255).
std::span<const EntityRow> EntityTable();

// Row index for a name as written between "&" and ";", letter case ignored,
// or -1. Of two names that differ only in letter case ("Agrave", "agrave"),
// the lower-case row takes exactly its own spelling and the upper-case row
// every other spelling.
int FindEntityRow(QStringView name);

}  // namespace kelvane
