#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

namespace kelvane::testing {

// Picks row `row` of the combo box's drop-down list as the user does: opens
// the list, moves to the row and presses Enter there.
inline void PickFromDropDown(QComboBox& combo, int row) {
  combo.showPopup();
  QAbstractItemView* view = combo.view();
  view->setCurrentIndex(combo.model()->index(row, 0));
  // Enter comes first as a shortcut override, which the drop-down takes.
  QKeyEvent enter(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(view, &enter);
}

}  // namespace kelvane::testing
