#include "gui/frm_main.h"

namespace kelvane {

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Kelvane! v3.6"));
}

}  // namespace kelvane
