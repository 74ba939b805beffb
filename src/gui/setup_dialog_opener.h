#pragma once

#include <QObject>
#include <QPointer>

#include "gui/setup_dialog.h"

namespace kelvane {

// Opens the Setup dialog for the main window: modal from File -> Setup,
// without modality from the toolbar. While one is open, a second request
// brings it to the front. Each dialog is deleted when it closes.
class SetupOpener : public QObject {
  Q_OBJECT

 public:
  SetupOpener(SetupContext context, QWidget* window);

  SetupDialog* ShowModal();
  SetupDialog* ShowModeless();
  // The open dialog, or null.
  SetupDialog* Dialog() const { return dialog_; }

 signals:
  // Relayed from whichever dialog is open.
  void ListFontChanged(const QFont& font);

 private:
  // The open dialog brought to the front, or a new one (not yet shown).
  SetupDialog* Front(bool* created);

  SetupContext context_;
  QWidget* window_;
  QPointer<SetupDialog> dialog_;
};

}  // namespace kelvane
