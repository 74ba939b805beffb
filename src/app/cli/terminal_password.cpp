#include "app/cli/terminal_password.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

namespace kelvane {
namespace {

// While echo is off: the terminal's settings to put back, should a signal end
// the program before the answer is typed.
int quiet_tty = -1;
termios saved_settings{};
struct sigaction saved_actions[3]{};
constexpr int kEndingSignals[3] = {SIGINT, SIGTERM, SIGHUP};

void RestoreAndEnd(int signal_number) {
  ::tcsetattr(quiet_tty, TCSANOW, &saved_settings);
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
  ::raise(signal_number);
}

// One line typed on the controlling terminal after `prompt`, echoed or not;
// nullopt when there is no terminal or nothing is typed.
std::optional<QString> AskOnTerminal(const QString& prompt_text, bool echo) {
  // Only a person at a terminal can answer; a script gets the failure instead.
  if (!::isatty(STDIN_FILENO) && !::isatty(STDERR_FILENO)) return std::nullopt;
  // The terminal itself, not standard input: that may be the list of addresses.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios saved{};
  if (::tcgetattr(tty, &saved) != 0) {
    ::close(tty);
    return std::nullopt;
  }
  if (!echo) {
    // Echo goes off before the prompt shows: what is typed after it is never seen.
    quiet_tty = tty;
    saved_settings = saved;
    struct sigaction restore {};
    restore.sa_handler = RestoreAndEnd;
    sigemptyset(&restore.sa_mask);
    restore.sa_flags = SA_RESETHAND;
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &restore, &saved_actions[i]);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSANOW, &quiet);
  }
  const QByteArray prompt = prompt_text.toLocal8Bit();
  (void)!::write(tty, prompt.constData(), size_t(prompt.size()));
  QByteArray typed;
  char c = 0;
  constexpr qsizetype kLongestAnswer = 4096;
  while (::read(tty, &c, 1) == 1 && c != '\n' && typed.size() < kLongestAnswer) typed += c;
  if (!echo) {
    ::tcsetattr(tty, TCSANOW, &saved);
    for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &saved_actions[i], nullptr);
    quiet_tty = -1;
  }
  ::close(tty);
  if (typed.endsWith('\r')) typed.chop(1);
  if (typed.isEmpty()) return std::nullopt;
  return QString::fromLocal8Bit(typed);
}

}  // namespace

std::optional<QString> AskPasswordOnTerminal(const QString& user_at_host) {
  return AskOnTerminal("Password for " + user_at_host + ": ", false);
}

std::optional<QString> AskUserOnTerminal(const QString& server) {
  return AskOnTerminal("User for " + server + ": ", true);
}

}  // namespace kelvane
