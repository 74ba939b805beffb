#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <cerrno>
#include <vector>

#include "platform/cli/cli_fixture.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane::testing {
namespace {

const QByteArray kClearLine = "\r\033[K";

struct TerminalRun {
  int exit_code = -1;
  QByteArray out;       // standard output, a pipe
  QByteArray terminal;  // what standard error wrote to the terminal
};

// Runs kelvane-cli with standard error on a pseudo-terminal `columns` wide
// and standard output on a pipe, to its end. With `typed`, the terminal is a
// cooked one (it echoes), the program's controlling terminal, and `typed` is
// typed once the program asks for a password.
TerminalRun RunOnTerminal(const QStringList& arguments, const QProcessEnvironment& env,
                          int columns, const QByteArray& typed = {}) {
  TerminalRun run;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = static_cast<unsigned short>(columns);
  termios raw{};
  cfmakeraw(&raw);  // the bytes as written, no line-end translation
  int master = -1;
  int slave = -1;
  int out_pipe[2] = {-1, -1};
  if (::openpty(&master, &slave, nullptr, typed.isEmpty() ? &raw : nullptr, &size) != 0) {
    return run;
  }
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  ::fcntl(master, F_SETFD, FD_CLOEXEC);

  // After fork only async-signal-safe calls: everything is made before it.
  std::vector<QByteArray> strings{QFile::encodeName(CliBinary())};
  for (const QString& argument : arguments) strings.push_back(argument.toLocal8Bit());
  const qsizetype argc = qsizetype(strings.size());
  for (const QString& entry : env.toStringList()) strings.push_back(entry.toLocal8Bit());
  std::vector<char*> argv;
  std::vector<char*> envp;
  for (qsizetype i = 0; i < qsizetype(strings.size()); ++i)
    (i < argc ? argv : envp).push_back(strings[size_t(i)].data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!typed.isEmpty()) {
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
    }
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(slave, STDERR_FILENO);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(slave);
  ::close(out_pipe[1]);
  if (pid < 0) {
    ::close(master);
    ::close(out_pipe[0]);
    return run;
  }
  // Both ends are read until they close; the terminal's master reads an error
  // once the child's side is gone.
  pollfd fds[2] = {{master, POLLIN, 0}, {out_pipe[0], POLLIN, 0}};
  QByteArray* sinks[2] = {&run.terminal, &run.out};
  QDeadlineTimer deadline(60000);
  int open_ends = 2;
  bool answered = false;
  while (open_ends > 0 && !deadline.hasExpired()) {
    const int ready = ::poll(fds, 2, int(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        sinks[i]->append(buffer, got);
        if (i == 0 && !typed.isEmpty() && !answered && run.terminal.contains("Password for")) {
          answered = ::write(master, typed.constData(), size_t(typed.size())) == typed.size();
        }
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_ends;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  if (open_ends > 0) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (open_ends == 0 && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

class KelvaneCliTerminalTest : public KelvaneCliTest {
 protected:
  TerminalRun RunOnTerminal(const QStringList& arguments, int columns = 80,
                            const QByteArray& typed = {}) {
    return testing::RunOnTerminal(arguments, CliEnvironment(config_.path(), home_.path()),
                                  columns, typed);
  }

  // The lines drawn in place, in order.
  static QStringList DrawnLines(const QByteArray& terminal) {
    QStringList lines;
    for (const QByteArray& piece : terminal.split('\r')) {
      if (piece.startsWith("\033[K") && piece.size() > 3) lines << QString::fromLocal8Bit(piece.mid(3));
    }
    return lines;
  }

  static bool AnyMatches(const QStringList& lines, const QString& pattern) {
    const QRegularExpression expression(pattern);
    for (const QString& line : lines) {
      if (expression.match(line).hasMatch()) return true;
    }
    return false;
  }

  void ExpectFitsAndCleared(const TerminalRun& run, int columns) {
    EXPECT_TRUE(run.terminal.endsWith(kClearLine)) << run.terminal.toStdString();
    for (const QString& line : DrawnLines(run.terminal))
      EXPECT_LT(line.size(), columns) << line.toStdString();
  }
};

TEST_F(KelvaneCliTerminalTest, RetrievalDrawsABarThatFitsTheTerminal) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  // 64 KiB at once, then a piece every 50 ms for a few pieces.
  const QString address = server.Url("/slow/71680").toString();
  const int columns = 60;
  const TerminalRun run = RunOnTerminal({"get", address, "--dest", dest_.path()}, columns);
  ASSERT_EQ(run.exit_code, 0) << run.terminal.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(run.out), dest_.filePath("71680") + "\n");

  const QStringList lines = DrawnLines(run.terminal);
  EXPECT_TRUE(AnyMatches(lines, R"(^71680 \[[#-]+\] +\d+% +[\d.]+ (B|KiB) / 70.0 KiB)"))
      << lines.join(" | ").toStdString();
  ExpectFitsAndCleared(run, columns);
}

TEST_F(KelvaneCliTerminalTest, CrawlShowsDirectoriesDoneAndLeft) {
  const QString root = work_.filePath("ftp");
  for (const char* dir : {"/a/deep", "/b", "/c"}) ASSERT_TRUE(QDir().mkpath(root + dir));
  QFile file(root + "/a/deep/one.zip");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(root, &error)) << error.toStdString();
  const QString top = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port());

  const TerminalRun run = RunOnTerminal({"list", top, "--types", "zip"});
  ASSERT_EQ(run.exit_code, 0) << run.terminal.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(run.out), top + "a/deep/one.zip\tZIP\n");
  const QStringList lines = DrawnLines(run.terminal);
  EXPECT_TRUE(AnyMatches(lines, R"(^Directories: [1-5] done, [0-4] left)"))
      << lines.join(" | ").toStdString();
  ExpectFitsAndCleared(run, 80);
}

// A login row whose password nobody knows: asked on the terminal, never echoed.
TEST_F(KelvaneCliTerminalTest, PasswordIsAskedOnTheTerminalWithoutEcho) {
  const QString root = work_.filePath("ftp");
  ASSERT_TRUE(QDir().mkpath(root + "/home/alice"));
  QFile file(root + "/home/alice/notes.txt");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("alice\n");
  file.close();
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(root, &error, {"alice", "s3cret", "/home/alice"}))
      << error.toStdString();
  const QString row =
      QStringLiteral("ftp://alice@127.0.0.1:%1/home/alice/notes.txt").arg(server.Port());
  const TerminalRun run = RunOnTerminal({"get", row, "--dest", dest_.path()}, 80, "s3cret\n");
  EXPECT_EQ(run.exit_code, 0) << run.terminal.toStdString();
  EXPECT_TRUE(run.terminal.contains("Password for alice@127.0.0.1: "));
  EXPECT_FALSE(run.terminal.contains("s3cret")) << run.terminal.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(run.out), dest_.filePath("notes.txt") + "\n");
}

TEST_F(KelvaneCliTerminalTest, QuietOrNoTerminalDrawsNothing) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("data.bin", QByteArray(100000, 'd'));
  const QString address = server.Url("/data.bin").toString();

  const TerminalRun quiet = RunOnTerminal({"get", address, "--dest", dest_.path(), "-q"});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_TRUE(quiet.terminal.isEmpty()) << quiet.terminal.toStdString();

  // Standard error on a pipe: no progress, and nothing to clear.
  const CliResult piped = Run({"get", address, "--dest", dest_.path()});
  EXPECT_EQ(piped.exit_code, 0);
  EXPECT_TRUE(piped.err.isEmpty()) << piped.err.toStdString();
  EXPECT_EQ(Lines(piped.out), QStringList{dest_.filePath("data_copy1.bin")});
}

}  // namespace
}  // namespace kelvane::testing
