#pragma once

#include <QDialog>
#include <functional>

namespace kelvane {

// The quick help window, shown on the first run and from Help > Quick Help.
class QuickHelpWindow : public QDialog {
  Q_OBJECT

 public:
  QuickHelpWindow(const QPixmap& banner, const std::function<void()>& on_load,
               QWidget* parent = nullptr);
};

}  // namespace kelvane
