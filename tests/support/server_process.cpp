/*
 * Runs a server script as a child process and reads its standard output line by line until it
 * prints "READY <port>", keeping that port. Stop, also run by the destructor, asks the process to
 * end and kills it if it lingers.
 */
#include "support/server_process.h"

#include <QDeadlineTimer>

namespace kelvane::testing {

ServerProcess::~ServerProcess() { Stop(); }

bool ServerProcess::Start(const QString& program, const QStringList& arguments,
                          QString* error, int timeout_ms) {
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setProgram(program);
  process_.setArguments(arguments);
  process_.start();
  if (!process_.waitForStarted(timeout_ms)) {
    *error = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
    return false;
  }
  QDeadlineTimer deadline(timeout_ms);
  QByteArray seen;
  while (!deadline.hasExpired()) {
    // Waits only when no whole line is buffered; a wait that ends without data loops again while
    // the process runs, until the deadline passes.
    if (!process_.canReadLine() && !process_.waitForReadyRead(int(deadline.remainingTime()))) {
      if (process_.state() != QProcess::Running) break;
      continue;
    }
    while (process_.canReadLine()) {
      const QByteArray line = process_.readLine().trimmed();
      // Every line read before READY is kept for the error message.
      seen += line + '\n';
      if (line.startsWith("READY ")) {
        // "READY 8080" gives mid(6) = "8080" and port 8080; text that is not a number gives 0, and
        // Start returns false.
        port_ = quint16(line.mid(6).toUInt());
        return port_ != 0;
      }
    }
  }
  *error = QStringLiteral("%1 did not report READY: %2 %3")
               .arg(program, QString::fromLocal8Bit(seen),
                    QString::fromLocal8Bit(process_.readAllStandardError()));
  Stop();
  return false;
}

void ServerProcess::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // After terminate, 3000 ms without an exit lead to a kill and up to 3000 ms more of waiting.
  if (!process_.waitForFinished(3000)) {
    process_.kill();
    process_.waitForFinished(3000);
  }
}

QString ServerScript(const QString& name) {
  return QStringLiteral(KELVANE_TEST_SERVERS_DIR "/") + name;
}

}  // namespace kelvane::testing
