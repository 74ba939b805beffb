#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace kelvane {

// Fails a transfer that trickles: one that moves less than 1 KiB in a window
// of 60 s. A server sending a byte now and then never lets an inactivity
// limit run out, and would hold a connection (and a stop) for ever.
class SlowTransferWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kLeastBytes = 1024;
  static constexpr int kWindowSeconds = 60;

  // The window is KELVANE_SLOW_TRANSFER_SECONDS when that is set (tests
  // shorten it so), else kWindowSeconds.
  explicit SlowTransferWatch(QObject* parent = nullptr);

  void SetWindowSeconds(int seconds) { window_seconds_ = seconds; }
  // A new window begins with nothing counted.
  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }
  void Count(qint64 bytes) { counted_ += bytes; }

  // "the server sent less than 1 KiB in 60 s"
  QString Reason() const;

 signals:
  // A window closed with less than kLeastBytes counted; the watch has stopped.
  void TooSlow();

 private:
  void OnWindowEnd();

  QTimer timer_;
  int window_seconds_;
  qint64 counted_ = 0;
};

}  // namespace kelvane
