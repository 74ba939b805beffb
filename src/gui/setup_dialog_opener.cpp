/*
 * Keeps at most one Setup dialog behind a guarded pointer. Both Show calls go through Front, which
 * raises a visible dialog or builds a new one that is deleted on close and whose font signal is
 * relayed. Only a new dialog is shown, and the modal call also sets application modality.
 */
#include "gui/setup_dialog_opener.h"

namespace kelvane {

SetupOpener::SetupOpener(SetupContext context, QWidget* window)
    : QObject(window), context_(std::move(context)), window_(window) {}

SetupDialog* SetupOpener::ShowModal() {
  bool created = false;
  SetupDialog* dialog = Front(&created);
  if (created) {
    // Modality is set before show(), where it takes effect; ShowModal still returns at once
    // instead of waiting like exec().
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
  }
  return dialog;
}

SetupDialog* SetupOpener::ShowModeless() {
  bool created = false;
  SetupDialog* dialog = Front(&created);
  if (created) dialog->show();
  return dialog;
}

SetupDialog* SetupOpener::Front(bool* created) {
  // A closed dialog may wait for its deletion while a long operation runs.
  *created = dialog_.isNull() || !dialog_->isVisible();
  if (!*created) {
    dialog_->raise();
    dialog_->activateWindow();
    return dialog_;
  }
  // The pointer moves to the new dialog; a hidden one awaiting deletion is left to its
  // WA_DeleteOnClose.
  dialog_ = new SetupDialog(context_, window_);
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  // Each new dialog is connected here; an old dialog's connection ends when that dialog is
  // deleted.
  connect(dialog_, &SetupDialog::ListFontChanged, this, &SetupOpener::ListFontChanged);
  return dialog_;
}

}  // namespace kelvane
