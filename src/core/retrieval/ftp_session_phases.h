#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>

namespace kelvane {

class FtpSession;

using PhaseTeller = std::function<void(const QString& text)>;

// Opens `session`, telling its steps as the status line shows them:
// "Connecting via FTP: host", then "Logging in to FTP Site" once the server
// greets, and "Logged in (TLS 1.3)" when an encrypted session is logged in. The returned hook ends the telling when disconnected.
QMetaObject::Connection OpenTellingPhases(FtpSession& session, int timeout_seconds,
                                          QObject* receiver, const PhaseTeller& tell);

}  // namespace kelvane
