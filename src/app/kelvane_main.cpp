#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <string_view>

#include "core/shell/program_arguments.h"
#include "gui/kelvane_program.h"
#include "platform/freed_memory_reuse.h"

namespace {

// --version and --help are answered before the application object exists, so
// they need no display.
bool AnsweredWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument(argv[i]);
    if (argument == "--") return false;
    if (argument == "--version" || argument == "-v") {
      std::printf("Kelvane! %s\n", KELVANE_VERSION);
      return true;
    }
    if (argument == "--help" || argument == "-h") {
      std::fputs(kelvane::ProgramUsage().toLocal8Bit().constData(), stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kelvane::KeepFreedMemoryForReuse();
  if (AnsweredWithoutWindow(argc, argv)) return 0;
  // The browser's sandbox refuses to run as root.
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kelvane!"));
  QApplication::setOrganizationName(QStringLiteral("Kelvane!"));
  QApplication::setApplicationVersion(QStringLiteral(KELVANE_VERSION));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral(KELVANE_APP_ID));
  // Qt has taken its own options (-platform, ...) out of the arguments by now.
  const kelvane::ProgramArguments arguments =
      kelvane::ParseProgramArguments(app.arguments().mid(1));
  if (!arguments.error.isEmpty()) {
    std::fprintf(stderr, "Kelvane: %s\nTry 'Kelvane --help'.\n",
                 arguments.error.toLocal8Bit().constData());
    return 2;
  }
  return kelvane::RunKelvane(arguments.address);
}
