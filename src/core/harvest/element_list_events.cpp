#include "core/harvest/element_list_events.h"

#include "core/harvest/harvest_texts.h"
#include "core/lists/sb_list.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

void ElementListEvents::Click() { shell_.Buttons().EnableButton(CommandState::kRetrieve, true); }

void ElementListEvents::DoubleClick() {
  if (shell_.Run().ListBusy) {
    shell_.Status().SetStatus(1, kListBusyWait);
    return;
  }
  if (rows_.CurrentRow() < 0 || rows_.Count() == 0) return;
  shell_.Buttons().SetBusy(true);
  if (retrieve_) retrieve_(rows_.Text(rows_.CurrentRow()));
  shell_.Buttons().SetBusy(false);
}

bool ElementListEvents::KeyDown(int key_code) {
  if (key_code != kKeyF2) return false;
  shell_.Command().RetrieveSelected();
  return true;
}

bool ElementListEvents::KeyPress(int char_code) {
  if (char_code != kCharCtrlA) return false;
  rows_.SelectAll();
  return true;
}

}  // namespace kelvane
