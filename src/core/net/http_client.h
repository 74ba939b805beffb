#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "core/net/http_data.h"

namespace kelvane {

// The HTTP client used for size requests: one GET at a time, reported through
// events. Operations return at once.
class HttpClient : public QObject {
  Q_OBJECT

 public:
  static inline const QString kDisconnected = QStringLiteral("Disconnected");
  static inline const QString kBase = QStringLiteral("Base");

  enum class State { Disconnected, Connecting, Connected };
  enum class ProtocolState { Base, Transaction };

  using QObject::QObject;

  // Starts a GET of `url`, cancelling a request that is still open. Data events
  // follow: kBegins, kArrived for each piece, kEnded; then the state text
  // becomes "Disconnected".
  virtual void StartGet(const QUrl& url) = 0;
  // Ends the open request at once; the state text becomes "Disconnected" (with
  // its state-change event) and no data event follows.
  virtual void Cancel() = 0;

  virtual State CurrentState() const = 0;
  virtual ProtocolState CurrentProtocolState() const = 0;
  // The states as shown to a person: "Disconnected" when no request is open,
  // "Base" when the client is idle.
  QString StateText() const;
  QString ProtocolStateText() const;

  // With `use_proxy` the requests go through the HTTP proxy at host:port;
  // without it, as the environment's proxy rules say (http_proxy, no_proxy...),
  // like every other web request of the program.
  virtual void SetProxy(bool use_proxy, const QString& host, int port) = 0;

  bool IsIdle() const {
    return CurrentState() == State::Disconnected && CurrentProtocolState() == ProtocolState::Base;
  }

 signals:
  void DataEvent(const kelvane::HttpData& data);
  void StateChanged();
  void ProtocolStateChanged();
};

}  // namespace kelvane
