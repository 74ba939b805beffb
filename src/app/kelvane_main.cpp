#include <unistd.h>

#include <QApplication>

#include "gui/kelvane_program.h"

int main(int argc, char** argv) {
  // The browser's sandbox refuses to run as root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvane!"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane!"));
  return kelvane::RunKelvane();
}
