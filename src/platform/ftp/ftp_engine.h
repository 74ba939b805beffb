#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "core/net/ftp_client.h"
#include "core/net/slow_transfer_watch.h"
#include "platform/ftp/ftp_reply_reader.h"
#include "platform/ftp/listing_decoder.h"
#include "platform/staged_file.h"

namespace kelvane {

class TlsTrust;

// The FTP client on QSslSocket: one control connection and, per listing or file,
// one passive data connection (EPSV, else PASV), both in TLS when the session
// is encrypted (ftp_engine_tls.cpp). It runs as a small state
// machine: `step_` says what it waits for, and only SetStep changes it.
class FtpEngine : public FtpClient {
  Q_OBJECT

 public:
  explicit FtpEngine(QObject* parent = nullptr);
  ~FtpEngine() override;

  int RemotePort() const override { return remote_port_; }
  void SetRemotePort(int port) override { remote_port_ = port; }
  void Connect(const QString& host) override;
  void Connect(const QString& host, int port) override;
  void SetEncryption(FtpEncryption encryption) override { encryption_ = encryption; }
  QString EncryptionText() const override;
  // The authorities trusted besides the system's; it outlives the engine.
  void SetTrust(const TlsTrust* trust) { trust_ = trust; }

  int State() const override { return state_; }
  QString StateText() const override;
  int ProtocolState() const override { return protocol_state_; }
  QString ProtocolStateText() const override;
  bool Busy() const override;

  void Cancel() override;
  void EndConnection() override;

  QString UserName() const override { return user_; }
  void SetUserName(const QString& user) override { user_ = user; }
  QString Password() const override { return password_; }
  void SetPassword(const QString& password) override { password_ = password; }
  void LogIn(const QString& user, const QString& password) override;

  void SetTransferType(int type) override;
  void GetFile(const QString& remote_path, const QString& local_path) override;
  void SetSizeBeforeRetrieve(bool ask) override { size_before_retrieve_ = ask; }
  void SetServerTimeKept(bool keep, const QDateTime& listed = {}) override {
    server_time_kept_ = keep;
    listed_time_ = listed;
  }
  void SetResumeAddress(const QString& address) override { resume_address_ = address; }
  void ListDirectory(const QString& path) override;
  void ListMachineDirectory() override;
  void ChangeDirectory(const QString& path) override;
  void ListDirectoryIn(const QString& path, bool machine) override;
  void AskFeatures() override;
  bool MachineListingOffered() const override { return machine_listing_offered_; }
  void AskFileSize(const QString& path) override;
  qint64 LastFileSize() const override { return last_file_size_; }
  void AskFileTime(const QString& path) override;
  QDateTime LastFileTime() const override { return last_file_time_; }
  void GoToParentDirectory() override;
  void AskCurrentDirectory() override;

  QString LastReplyText() const override { return last_reply_; }

  int NotificationMode() const override { return notification_mode_; }
  void SetNotificationMode(int mode) override { notification_mode_ = mode; }
  bool ListingToBuffer() const override { return listing_to_buffer_; }
  void SetListingToBuffer(bool keep) override { listing_to_buffer_ = keep; }
  int Timeout() const override { return timeout_seconds_; }
  void SetTimeout(int seconds) override { timeout_seconds_ = seconds; }

 private:
  // What the engine waits for.
  enum class Step {
    kIdle,            // no connection
    kConnecting,      // the control connection is being opened
    kGreeting,        // connected; waiting for the server's welcome
    kAuthTls,         // AUTH TLS sent
    kTlsHandshake,    // the control connection's TLS handshake runs
    kPbsz,            // PBSZ 0 sent
    kProt,            // PROT P sent
    kReady,           // connected, no command under way
    kUser,            // USER sent
    kPass,            // PASS sent
    kType,            // TYPE sent
    kCdup,            // CDUP sent
    kPwd,             // PWD sent
    kCwd,             // CWD sent
    kCwdThenPassive,  // CWD and EPSV sent together; CWD's reply comes first
    kRefusedCwd,      // CWD refused; EPSV's reply is still to come
    kFeat,            // FEAT sent
    kOptsUtf8,        // OPTS UTF8 ON sent, where FEAT offered UTF8
    kOptsMlst,        // OPTS MLST sent: which facts MLSD lines are to carry
    kSizeOnly,        // SIZE sent on its own
    kMdtmOnly,        // MDTM sent on its own
    kFeatBeforeTime,  // FEAT sent before a retrieval's MDTM: is MDTM offered
    kMdtm,            // MDTM sent before a retrieval
    kSize,            // SIZE sent before a retrieval
    kEpsv,            // EPSV sent
    kRest,            // REST sent, to continue a staged file; RETR follows
    kPasv,            // PASV sent after EPSV was refused
    kDataConnecting,  // the data connection is being opened
    kTransferStart,   // LIST or RETR sent; waiting for the preliminary reply
    kTransferring,    // data flowing; waiting for its end and the final reply
    kQuit,            // QUIT sent; the connection is closing
  };
  enum class TransferKind { kNone, kList, kRetrieve };

  struct Transfer {
    TransferKind kind = TransferKind::kNone;
    QByteArray command;  // "LIST ..." or "RETR ..."
    std::unique_ptr<StagedFile> file;
    qint64 total = 0;
    qint64 transferred = 0;
    bool size_announced = false;  // by the "150" reply
    // A resumable retrieval: the address its record names, what the server
    // says of the file (MDTM's text, SIZE; empty and -1 when unknown), and the
    // byte REST asks to continue from (0: the whole file).
    QString record_address;
    QByteArray server_time;
    qint64 server_size = -1;
    qint64 resume_from = 0;
    bool begun = false;       // the begin event has gone out
    bool data_ended = false;  // the data connection has closed
    bool reply_ended = false; // the final reply has come
    ListingDecoder decoder;
    QString whole_listing;
  };

  void SetStep(Step step);
  static const char* StepName(Step step);
  void Post(std::function<void()> event);
  void PostError(int number, const QString& description);
  void PostData(int state, const QString& text = {});
  void PostProgress();

  bool StartCommand(const char* what, bool is_transfer);
  bool CheckArgument(const QByteArray& argument, bool is_transfer);
  void Send(const QByteArray& command, Step next);
  void WriteControl(const QByteArray& line);
  void RestartTimer();

  void OnControlStateChanged(QAbstractSocket::SocketState socket_state);
  void OnControlError(QAbstractSocket::SocketError error);
  void OnControlReadyRead();
  void OnControlDisconnected();
  void OnTimeout();
  void OnReply(const FtpReply& reply);
  void OnGreeting(const FtpReply& reply);

  // TLS (ftp_engine_tls.cpp): after the greeting, AUTH TLS and the handshake,
  // then PBSZ 0 and PROT P; every data connection then resumes the control
  // connection's TLS session.
  void SecureSession();
  void OnAuthReply(const FtpReply& reply);
  void OnControlEncrypted();
  void OnProtectionReply(const FtpReply& reply);
  void AfterSecured();
  QSslConfiguration TlsConfiguration() const;
  void SecureDataConnection();
  // Whether the data connection that has ended should have been, and was not, encrypted.
  bool DataLeftUnprotected() const { return data_protected_ && !data_encrypted_; }
  QString TlsFailureText(const QSslSocket& socket) const;
  static bool IsTlsFailure(QAbstractSocket::SocketError error);
  // The server ended TLS (close_notify) and may wait for us to close before
  // it answers or closes itself.
  void OnDataClosedUnderTls();
  bool DeferProtectedRead();
  void OnControlClosedUnderTls();
  void ConnectTlsSignals();
  void OnLogInReply(const FtpReply& reply);
  void OnSimpleReply(const FtpReply& reply, const std::function<void()>& on_success);
  void OnPassiveReply(const FtpReply& reply);
  void OnTransferReply(const FtpReply& reply);
  void OnFeatureReply(const FtpReply& reply);
  void ReadFeatures(const FtpReply& reply);
  // The steps of a retrieval before RETR: FEAT once, MDTM, SIZE, then EPSV.
  void AskTimeThenRetrieve();
  void AskSizeThenRetrieve();
  QByteArray RetrievedPath() const { return transfer_.command.mid(5); }
  // Before EPSV: whether a staged file left earlier is continued; false when
  // starting it over failed (the transfer has then failed).
  bool DecideResume();
  bool RestartStagedFile();
  // Right before RETR: the record that lets a later retrieval continue the file.
  void KeepRecord();
  void OnRestReply(const FtpReply& reply);
  // The options asked for after FEAT, one at a time, then ready.
  void AfterFeatures();
  void OnCwdThenPassiveReply(const FtpReply& reply);
  void OnReplyAfterRefusedCwd(const FtpReply& reply);
  // "21 MB of 200 MB": how far a retrieval got.
  QString TransferredText() const;
  void SetProtocolState(int protocol_state);
  void BecomeReady();

  void StartTransfer(TransferKind kind, const QByteArray& command);
  void StartPassive();
  void ConnectData(quint16 port);
  void OnDataConnected();
  void OnDataReadyRead();
  void OnDataDisconnected();
  void OnDataError(QAbstractSocket::SocketError error);
  // The data trickle: the transfer fails, and the session with it (the
  // server's final reply would answer the next command).
  void OnDataTooSlow();
  // A file's data that run past the length SIZE or the 150 reply announced
  // fail the transfer (and the session, as above); true then. Asked as data
  // come and once more at the end.
  bool FailBeyondAnnouncedSize();
  void BeginTransfer();
  void FinishTransferIfDone();
  void AbortTransfer();
  void CloseData();

  // A failed command: reports the error, ends a running transfer and, when
  // `drop` is set, the connection as well.
  void Fail(int number, const QString& description, bool drop);
  void Drop();
  // The server confirmed the transfer and its data are still coming in.
  bool OnlyDataOutstanding() const;
  void EndSession();

  QSslSocket control_;
  QSslSocket data_;
  const TlsTrust* trust_ = nullptr;
  FtpEncryption encryption_ = FtpEncryption::kNever;
  bool data_protected_ = false;  // PROT P accepted: data connections are TLS
  bool data_encrypted_ = false;  // the running data connection's handshake is done
  QString tls_errors_;           // why the latest handshake refused the certificate
  bool read_posted_ = false;     // a gathered read of TLS data waits in the queue
  bool reading_deferred_ = false;
  bool data_open_ = false;       // data_ carries the running transfer's connection
  FtpReplyReader reader_;
  QTimer timer_;
  SlowTransferWatch slow_data_watch_;  // over the open data connection
  Step step_ = Step::kIdle;
  Transfer transfer_;
  std::optional<FtpReply> refused_cwd_;  // kept while EPSV's reply is awaited
  QByteArray chunk_;             // read buffer of the data connection
  bool progress_posted_ = false; // a progress event waits in the queue
  bool data_activity_ = false;   // data arrived since the timer last fired
  bool control_closed_ = false;  // the server has closed: the session ends with the transfer
  int posted_events_ = 0;        // events posted and not yet delivered

  int remote_port_ = 21;
  int state_ = kDisconnected;
  int protocol_state_ = kBase;
  QString user_;
  QString password_;
  QString last_reply_;
  bool machine_listing_offered_ = false;
  bool utf8_offered_ = false;
  bool features_known_ = false;  // FEAT answered on this connection
  bool time_offered_ = false;    // FEAT listed MDTM
  bool server_time_kept_ = false;
  QDateTime listed_time_;  // the next retrieved file's, from the listing
  QString resume_address_;
  qint64 last_file_size_ = -1;
  QDateTime last_file_time_;
  bool size_before_retrieve_ = true;
  int notification_mode_ = 1;
  bool listing_to_buffer_ = false;
  int timeout_seconds_ = 60;
};

}  // namespace kelvane
