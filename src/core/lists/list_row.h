#pragma once

#include <QString>
#include <QVariant>

namespace kelvane {

// One row of a list: what the program keeps per row and what the view shows.
struct ListRow {
  QString text;
  QString second_text;
  int number = 0;
  QVariant picture;  // a QIcon or a QPixmap, shown at the row's left
  bool selected = false;
  qint64 size = -1;  // bytes, when the size check learnt them; -1 when not known
};

}  // namespace kelvane

// Its members move by plain copying, so a growing list of a million rows
// reallocates instead of moving row by row.
Q_DECLARE_TYPEINFO(kelvane::ListRow, Q_RELOCATABLE_TYPE);
