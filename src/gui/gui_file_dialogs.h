#pragma once

#include <QPointer>
#include <QWidget>

#include "core/outputs/file_dialogs.h"

namespace kelvane {

// The file dialogs as modal QFileDialogs over the main window.
class GuiFileDialogs : public FileDialogs {
 public:
  explicit GuiFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  QString SaveFileName(const QString& filter) override;
  QString OpenFileName(const QString& filter) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace kelvane
