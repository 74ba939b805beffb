#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvane {

// SIGINT (Ctrl+C), SIGTERM and SIGHUP reach the event loop as Received(), so
// that the running operation stops the ordinary way and removes what it was
// writing. After the first, these signals end the program at once again.
// One instance at a time.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;

  // The signal received first; 0 while none has come.
  int Received() const { return received_; }
  // The exit status of a program that a signal ended: 128 and its number.
  static int ExitStatus(int signal_number) { return 128 + signal_number; }

 signals:
  void SignalReceived(int signal_number);

 private:
  QSocketNotifier* notifier_ = nullptr;
  int received_ = 0;
};

}  // namespace kelvane
