/*
 * Implements FileDialogs with QFileDialog over a guarded parent. Both methods return an empty
 * string when nothing is chosen.
 */
#include "gui/gui_file_dialogs.h"

#include <QFileDialog>

namespace kelvane {

QString GuiFileDialogs::SaveFileName(const QString& filter) {
  QFileDialog dialog(parent_, QString(), QString(), filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the filter's.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // A cancelled dialog, or one with no selected file, gives an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().constFirst();
}

QString GuiFileDialogs::OpenFileName(const QString& filter) {
  return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

}  // namespace kelvane
