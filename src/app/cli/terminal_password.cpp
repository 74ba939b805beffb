#include "app/cli/terminal_password.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>

namespace kelvane {

std::optional<QString> AskPasswordOnTerminal(const QString& user_at_host) {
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
  // Echo goes off before the prompt shows: what is typed after it is never seen.
  termios quiet = saved;
  quiet.c_lflag &= ~tcflag_t(ECHO);
  quiet.c_lflag |= ECHONL;
  ::tcsetattr(tty, TCSANOW, &quiet);
  const QByteArray prompt = ("Password for " + user_at_host + ": ").toLocal8Bit();
  (void)!::write(tty, prompt.constData(), size_t(prompt.size()));
  QByteArray typed;
  char c = 0;
  constexpr qsizetype kLongestPassword = 4096;
  while (::read(tty, &c, 1) == 1 && c != '\n' && typed.size() < kLongestPassword) typed += c;
  ::tcsetattr(tty, TCSANOW, &saved);
  ::close(tty);
  if (typed.endsWith('\r')) typed.chop(1);
  if (typed.isEmpty()) return std::nullopt;
  return QString::fromLocal8Bit(typed);
}

}  // namespace kelvane
