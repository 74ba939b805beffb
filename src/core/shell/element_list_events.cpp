/*
 * Turns clicks and keys on the elements list into actions: a click enables the Retrieve button, a
 * double-click queues the current row for retrieval, RetrieveSelected hands off to the commands,
 * and SelectAll selects rows. Double-click and Select All are refused with a status message while
 * the toolbar reports itself busy.
 */
#include "core/shell/element_list_events.h"

#include "core/harvest/harvest_texts.h"
#include "core/lists/element_table.h"
#include "core/lists/row_list.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

void ElementListEvents::Click() { shell_.Buttons().EnableButton(ToolbarButton::Retrieve, true); }

void ElementListEvents::DoubleClick() {
  if (RefusedWhileBusy()) return;
  // With no current row, or an empty list, there is nothing to retrieve.
  if (rows_.CurrentRow() < 0 || rows_.Count() == 0) return;
  queue_.RetrieveRow(rows_.CurrentRow());
}

bool ElementListEvents::RefusedWhileBusy() {
  if (!shell_.Buttons().Busy()) return false;
  shell_.Status().SetStatus(1, kWaitForCurrentOperation);
  return true;
}

bool ElementListEvents::KeyDown(ListKey key) {
  switch (key) {
    case ListKey::RetrieveSelected:
      shell_.Command().RetrieveSelected();
      return true;
    case ListKey::SelectAll:
      // The size check walks the list by its selection; a new selection would mislead it.
      if (RefusedWhileBusy()) return true;
      if (shown_) {
        shown_->SelectAllShown();
      } else {
        rows_.SelectAll();
      }
      return true;
    case ListKey::Other:
      return false;
  }
  return false;
}

}  // namespace kelvane
