#pragma once

#include <QDialog>

namespace kelvane {

// The About window: the banner and an OK button, at a size it keeps.
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(const QPixmap& picture, QWidget* parent = nullptr);
};

}  // namespace kelvane
