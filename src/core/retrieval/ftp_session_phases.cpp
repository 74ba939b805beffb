/*
 * Starts opening an FTP session while a hook on its client's protocol state reports the login and
 * encrypted-login phases through the caller's teller.
 */
#include "core/retrieval/ftp_session_phases.h"

#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/retrieval/retrieval_texts.h"

namespace kelvane {

QMetaObject::Connection OpenTellingPhases(FtpSession& session, int timeout_seconds,
                                          QObject* receiver, const PhaseTeller& tell) {
  FtpClient& client = session.Client();
  const auto hook =
      QObject::connect(&client, &FtpClient::ProtocolStateChanged, receiver, [&client, tell] {
        if (client.ProtocolState() == FtpClient::kAuthorization) tell(kLoggingIn);
        if (client.LoggedInEncrypted()) tell(client.ProtocolStateShown());
      });
  // Told before Open is called, so the connecting text comes ahead of any phase the hook reports.
  tell(kConnectingViaFtp + session.Login().host);
  session.Open(timeout_seconds);
  return hook;
}

}  // namespace kelvane
