#pragma once

#include <QDialog>
#include <functional>

namespace kelvane {

// The quick help window, shown on the first run and from Help > Quick Help.
class FrmQuickHelp : public QDialog {
  Q_OBJECT

 public:
  FrmQuickHelp(const QPixmap& banner, const std::function<void()>& on_load,
               QWidget* parent = nullptr);
};

}  // namespace kelvane
