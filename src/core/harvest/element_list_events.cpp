/*
 * Handles the elements list's clicks and keys. A click enables Retrieve, and a double click hands
 * the current row's text to the retrieve hook. F2 retrieves the selection, and Ctrl+A selects
 * every row unless another operation is running.
 */
#include "core/harvest/element_list_events.h"

#include "core/harvest/harvest_texts.h"
#include "core/lists/row_list.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

void ElementListEvents::Click() { shell_.Buttons().EnableButton(CommandState::kRetrieve, true); }

void ElementListEvents::DoubleClick() {
  if (RefusedWhileBusy()) return;
  // The current row can be -1 when nothing is selected, so both it and the row count are checked
  // before reading a row.
  if (rows_.CurrentRow() < 0 || rows_.Count() == 0) return;
  // The busy scope lasts until retrieve_ returns.
  BusyScope busy(shell_.Buttons());
  if (retrieve_) retrieve_(rows_.Text(rows_.CurrentRow()));
}

bool ElementListEvents::RefusedWhileBusy() {
  if (!shell_.Buttons().Busy()) return false;
  shell_.Status().SetStatus(1, kWaitForCurrentOperation);
  return true;
}

bool ElementListEvents::KeyDown(int key_code) {
  if (key_code != kKeyF2) return false;
  shell_.Command().RetrieveSelected();
  return true;
}

bool ElementListEvents::KeyPress(int char_code) {
  if (char_code != kCharCtrlA) return false;
  // The size check walks the list by its selection; a new selection would mislead it.
  if (RefusedWhileBusy()) return true;
  rows_.SelectAll();
  return true;
}

}  // namespace kelvane
