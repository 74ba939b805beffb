// The TLS steps of the FTP engine (explicit FTPS, RFC 4217, and implicit).
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QSslCipher>
#include <QSslConfiguration>

#include "platform/ftp/ftp_engine.h"
#include "platform/tls_trust.h"

namespace kelvane {

Q_DECLARE_LOGGING_CATEGORY(lcFtp)

void FtpEngine::ConnectTlsSignals() {
  connect(&control_, &QSslSocket::encrypted, this, &FtpEngine::OnControlEncrypted);
  connect(&data_, &QSslSocket::encrypted, this, [this] {
    qCDebug(lcFtp) << "data connection encrypted:" << data_.sessionCipher().name();
    data_encrypted_ = true;
  });
  const auto keep_reasons = [this](QSslSocket& socket, const QList<QSslError>& errors) {
    if (trust_ && trust_->TrustsUnverified(control_.peerName(), socket.peerCertificate())) {
      socket.ignoreSslErrors(errors);
      return;
    }
    QStringList texts;
    for (const QSslError& error : errors) texts << error.errorString();
    tls_errors_ = texts.join(QStringLiteral("; "));
    qCDebug(lcFtp).noquote() << "certificate refused:" << tls_errors_;
  };
  connect(&control_, &QSslSocket::sslErrors, this,
          [this, keep_reasons](const QList<QSslError>& errors) { keep_reasons(control_, errors); });
  connect(&data_, &QSslSocket::sslErrors, this,
          [this, keep_reasons](const QList<QSslError>& errors) { keep_reasons(data_, errors); });
}

bool FtpEngine::IsTlsFailure(QAbstractSocket::SocketError error) {
  return error == QAbstractSocket::SslHandshakeFailedError ||
         error == QAbstractSocket::SslInternalError ||
         error == QAbstractSocket::SslInvalidUserDataError;
}

QString FtpEngine::TlsFailureText(const QSslSocket& socket) const {
  return QStringLiteral("TLS failed: ") +
         (tls_errors_.isEmpty() ? socket.errorString() : tls_errors_);
}

QSslConfiguration FtpEngine::TlsConfiguration() const {
  QSslConfiguration tls = trust_ ? trust_->Configuration() : TrustingConfiguration({});
  // Data connections resume this session: servers refuse those that do not.
  tls.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
  return tls;
}

QString FtpEngine::EncryptionText() const {
  if (!control_.isEncrypted()) return {};
  switch (control_.sessionProtocol()) {
    case QSsl::TlsV1_3: return QStringLiteral("TLS 1.3");
    case QSsl::TlsV1_2: return QStringLiteral("TLS 1.2");
    default: return QStringLiteral("TLS");
  }
}

// The greeting has come: the log-in waits until the session is as secure as asked.
void FtpEngine::SecureSession() {
  tls_errors_.clear();
  switch (encryption_) {
    case FtpEncryption::kNever: return AfterSecured();
    case FtpEncryption::kImplicit: return Send("PBSZ 0", Step::kPbsz);
    default: return Send("AUTH TLS", Step::kAuthTls);
  }
}

void FtpEngine::OnAuthReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  if (reply.code / 100 == 2) {
    // Text behind the acceptance would be read as if it came through TLS.
    if (reader_.PendingSize() > 0) {
      Fail(kErrorSecurity, QStringLiteral("TLS failed: the server sent more after ") +
                               reply.last_line, true);
      return;
    }
    SetStep(Step::kTlsHandshake);
    control_.setSslConfiguration(TlsConfiguration());
    control_.startClientEncryption();
    return;
  }
  // A refusal before any handshake says the server has no TLS; a failed
  // handshake never gets here, so nothing goes on in plain text after one.
  if (encryption_ == FtpEncryption::kWhenOffered) return AfterSecured();
  Fail(kErrorSecurity, QStringLiteral("The server offers no TLS: ") + reply.last_line, true);
}

void FtpEngine::OnControlEncrypted() {
  if (step_ == Step::kTlsHandshake) {
    Send("PBSZ 0", Step::kPbsz);
  } else {
    RestartTimer();  // implicit TLS: the greeting comes next
  }
}

// Without protected data connections the files would travel in plain text.
void FtpEngine::OnProtectionReply(const FtpReply& reply) {
  if (reply.IsPreliminary()) return;
  if (reply.code / 100 != 2) {
    Fail(kErrorSecurity, QStringLiteral("TLS refused for data: ") + reply.last_line, true);
    return;
  }
  if (step_ == Step::kPbsz) return Send("PROT P", Step::kProt);
  data_protected_ = true;
  AfterSecured();
}

void FtpEngine::AfterSecured() {
  BecomeReady();
  SetProtocolState(kAuthorization);
}

// Qt hands TLS data over in 4 KiB pieces, each with a readyRead of its own:
// they are gathered and read at once from the event loop, a write to the
// file per batch instead of per piece.
bool FtpEngine::DeferProtectedRead() {
  if (!data_encrypted_ || reading_deferred_ || data_.state() != QAbstractSocket::ConnectedState)
    return false;
  if (read_posted_) return true;
  read_posted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        read_posted_ = false;
        const QScopedValueRollback reading(reading_deferred_, true);
        OnDataReadyRead();
      },
      Qt::QueuedConnection);
  return true;
}

void FtpEngine::OnDataClosedUnderTls() {
  if (!data_encrypted_) return;  // plain: the close itself follows
  const QScopedValueRollback reading(reading_deferred_, true);
  OnDataDisconnected();
  data_.disconnectFromHost();
}

void FtpEngine::OnControlClosedUnderTls() {
  if (control_.isEncrypted()) control_.disconnectFromHost();
}

void FtpEngine::SecureDataConnection() {
  if (!data_protected_) return;
  qCDebug(lcFtp) << "data connection handshake, session of"
                 << data_.sslConfiguration().sessionTicket().size() << "bytes";
  data_.startClientEncryption();
}

}  // namespace kelvane
