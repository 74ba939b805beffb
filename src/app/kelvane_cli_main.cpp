// kelvane-cli: the program's engine on the command line.
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "app/cli/cli_options.h"
#include "app/cli/cli_session.h"

namespace {

int signal_pipe[2] = {-1, -1};

void OnInterrupt(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

// Ctrl+C reaches the event loop through a socket pair and becomes the Stop
// command; a second Ctrl+C ends the program at once.
void InstallInterrupt(kelvane::CliSession& session, QObject* parent) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [&session, notifier] {
    char byte = 0;
    [[maybe_unused]] const ssize_t got = ::read(signal_pipe[0], &byte, 1);
    notifier->setEnabled(false);
    std::signal(SIGINT, SIG_DFL);
    session.Stop();
  });
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char* argv[]) {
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
  QObject guard;
  InstallInterrupt(session, &guard);
  int status = kelvane::kExitDone;
  QTimer::singleShot(0, &app, [&] {
    status = session.Run();
    QCoreApplication::exit(status);
  });
  QCoreApplication::exec();
  return status;
}
