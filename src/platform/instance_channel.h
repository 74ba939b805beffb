#pragma once

#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>

namespace kelvane {

// The running instance's ear: a local socket beside the single-instance lock
// through which a second start hands over its address argument (empty when
// it had none) before it ends.
class InstanceChannel : public QObject {
  Q_OBJECT

 public:
  // A message longer than this is not an address; the connection is dropped.
  static constexpr qint64 kMaxMessage = 64 * 1024;

  explicit InstanceChannel(const QString& socket_path, QObject* parent = nullptr);
  ~InstanceChannel() override;

  // Starts listening, replacing a socket a crashed instance left; false when
  // the socket cannot be made (the program then runs without the channel).
  bool Listen();

  // The second start's side: true when the running instance took the message.
  static bool HandOver(const QString& socket_path, const QString& address);

 signals:
  void AddressReceived(const QString& address);

 private:
  void Accept();

  QString path_;
  QLocalServer server_;
  QHash<QLocalSocket*, QByteArray> received_;
};

}  // namespace kelvane
