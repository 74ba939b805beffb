// kelvane-cli: the program's engine on the command line.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"
#include "platform/freed_memory_reuse.h"
#include "platform/termination_signals.h"

int main(int argc, char* argv[]) {
  kelvane::KeepFreedMemoryForReuse();
  // No desktop loop to share here: Qt's own poll loop wakes once for a batch of
  // posted events where the GLib one writes a wake-up for each (three times the
  // system calls on a batch of small files).
  qputenv("QT_NO_GLIB", "1");
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kelvane-cli"));
  QString error;
  const std::optional<kelvane::CliOptions> options =
      kelvane::ParseCliOptions(app.arguments().mid(1), &error);
  if (!options) {
    std::fprintf(stderr, "kelvane-cli: %s\nTry 'kelvane-cli --help'.\n",
                 error.toLocal8Bit().constData());
    return kelvane::kExitUsage;
  }
  if (options->help) {
    std::fputs(kelvane::CliUsage().toLocal8Bit().constData(), stdout);
    return kelvane::kExitDone;
  }
  if (options->version) {
    std::printf("kelvane-cli %s\n", KELVANE_VERSION);
    return kelvane::kExitDone;
  }
  kelvane::CliSession session(*options);
  // Ctrl+C, SIGTERM and SIGHUP become the Stop command; a second one ends the
  // program at once.
  kelvane::TerminationSignals termination;
  QObject::connect(&termination, &kelvane::TerminationSignals::SignalReceived, &app,
                   [&session] { session.Stop(); });
  QTimer::singleShot(0, &app, [&] {
    session.Start([&termination](int status) {
      if (termination.Received() != 0)
        status = kelvane::TerminationSignals::ExitStatus(termination.Received());
      QCoreApplication::exit(status);
    });
  });
  return QCoreApplication::exec();
}
