#include <QApplication>

#include "gui/frm_main.h"

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  kelvane::FrmMain window;
  window.show();
  return app.exec();
}
