#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kelvane::testing {

// A real server that a test starts on 127.0.0.1. The server prints a line
// "READY <port>" on standard output once it listens; Start waits for it.
class ServerProcess {
 public:
  ServerProcess() = default;
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  ~ServerProcess();

  // False, with the reason in `error`, when the server did not come up in time.
  bool Start(const QString& program, const QStringList& arguments, QString* error,
             int timeout_ms = 20000);
  void Stop();

  quint16 Port() const { return port_; }
  QProcess& Process() { return process_; }

 private:
  QProcess process_;
  quint16 port_ = 0;
};

// The path of a script in tests/servers/.
QString ServerScript(const QString& name);

}  // namespace kelvane::testing
