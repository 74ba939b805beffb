#pragma once

#include <QDialog>

namespace kelvane {

// The About window: the banner and an OK button, at a size it keeps.
class FrmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit FrmAbout(const QPixmap& picture, QWidget* parent = nullptr);
};

}  // namespace kelvane
