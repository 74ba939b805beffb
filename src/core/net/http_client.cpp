/*
 * Turns the client's state enums into the texts shown to a person.
 */
#include "core/net/http_client.h"

namespace kelvane {

QString HttpClient::StateText() const {
  switch (CurrentState()) {
    case State::Disconnected: return kDisconnected;
    case State::Connecting: return QStringLiteral("Connecting");
    case State::Connected: return QStringLiteral("Connected");
  }
  // Reached only for a value outside the enum.
  return kDisconnected;
}

QString HttpClient::ProtocolStateText() const {
  return CurrentProtocolState() == ProtocolState::Base ? kBase : QStringLiteral("Transaction");
}

}  // namespace kelvane
