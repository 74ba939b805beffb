#pragma once

#include <QMainWindow>

namespace kelvane {

// The main window of the program.
class FrmMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit FrmMain(QWidget* parent = nullptr);
};

}  // namespace kelvane
