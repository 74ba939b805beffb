#pragma once

#include <QByteArrayList>
#include <QList>
#include <QSslCertificate>
#include <memory>
#include <optional>

#include "core/net/http_authorization.h"
#include "core/net/transfer_control.h"
#include "core/run/login_question.h"
#include "platform/http/http_exchange.h"
#include "platform/http/idle_connection.h"

namespace kelvane {

class HttpLogins;
class TlsTrust;
class WebSession;

class ContentDecoder;
class EnvProxyFactory;
class StagedFile;

// The transfer control for http and https, through the proxy that the
// environment names (EnvProxyFactory). Each request and each redirect hop is
// one GET, read strictly (HttpExchange); the connection of a complete answer
// is kept for the next request to the same server until CloseIdleConnections
// or a short idle time.
class NetworkTransferControl : public TransferControl {
  Q_OBJECT

 public:
  // How many redirects a request follows before it fails.
  static constexpr int kMaxRedirects = 20;

  explicit NetworkTransferControl(QObject* parent = nullptr);
  ~NetworkTransferControl() override;

  // Certificate authorities trusted besides the system's.
  void SetExtraCaCertificates(const QList<QSslCertificate>& certificates);
  // The run's trust, asked at each request; it outlives the client.
  void SetTrust(const TlsTrust* trust) { trust_ = trust; }
  // The session's logins, asked when a server answers 401; it outlives the
  // client. Without it a 401 fails.
  void SetLogins(HttpLogins* logins) { logins_ = logins; }
  QList<QSslCertificate> TrustedCas() const;
  // The session whose cookies and User-Agent the requests send (the page as
  // Referer too, with `with_referer`) and whose jar keeps the cookies they
  // get; it outlives the control. Without one, no cookie is sent or kept.
  void SetSession(WebSession* session, bool with_referer) {
    session_ = session;
    with_referer_ = with_referer;
  }
  // Shorter limits for tests.
  void SetLimits(HttpExchange::Limits limits) { limits_ = limits; }
  HttpExchange::Limits Limits() const { return limits_; }

  void StartText(const QUrl& url) override;
  QString TakeText() override;
  void StartToFile(const QUrl& url, const QString& path) override;
  void StartToFileIfChanged(const QUrl& url, const QString& path,
                            const StoredCopy& stored) override;
  CopyFacts ServerFacts() const override { return server_facts_; }
  QString SuggestedName() const override { return suggested_name_; }
  bool StillExecuting() const override;
  void Cancel() override;
  QString LastError() const override;
  TransferFailure LastFailure() const override { return failure_; }
  QUrl FinalUrl() const override { return final_url_; }
  void CloseIdleConnections() override { idle_.Close(); }

 private:
  enum class Outcome { Running, Complete, Failed, Cancelled, Unchanged };
  // One open request; a later start replaces it.
  struct Job {
    QUrl url;
    int redirects = 0;
    HttpExchange* exchange = nullptr;
    QString connection_key;  // of the exchange's server and proxy
    Outcome outcome = Outcome::Running;
    // Text mode: the pieces as they came, decoded at the end; no growing copy
    // of a large page delays a Stop.
    QByteArrayList pieces;
    std::unique_ptr<StagedFile> file;  // file mode
    QByteArray content_type;
    // Text mode: undoes the page's Content-Encoding; the page limit counts
    // the bytes it gives, never the compressed ones alone.
    std::unique_ptr<ContentDecoder> decoder;
    qint64 received = 0;
    qint64 total = 0;
    // File mode: the address the staged file's record names, the byte a
    // resumed request asks to start from (0 for the whole), and the byte the
    // body may not pass (-1 when none was announced).
    QString record_address;
    qint64 resume_from = 0;
    qint64 end_at = -1;
    bool announce_end = false;  // started by StartText or StartToFile: its end is signalled
    TransferFailure failure;    // what a failure ran into
    // File mode: the copy already stored, when the server is to be asked
    // whether it changed since; `not_modified` once it answered 304.
    std::optional<StoredCopy> stored;
    bool not_modified = false;
    // The login that answers the server's challenge, once it asked for one;
    // those it refused for this request; how often a stale nonce was renewed.
    std::optional<AuthChallenge> challenge;
    std::optional<Login> login;
    QList<Login> refused;
    int renewed_nonces = 0;
  };

  std::shared_ptr<Job> Start(const QUrl& url, std::unique_ptr<StagedFile> file,
                             bool announce_end = false,
                             const std::optional<StoredCopy>& stored = std::nullopt);
  void Request(const std::shared_ptr<Job>& job);
  void OnHead(const std::shared_ptr<Job>& job);
  bool FollowRedirect(const std::shared_ptr<Job>& job);
  // A 401: the request is sent again with a login for the challenge; false
  // when no challenge can be answered.
  bool Authenticate(const std::shared_ptr<Job>& job);
  QByteArray AuthorizationFor(const Job& job) const;
  // A 206 to a resumed request: continues the file where it ends, or refuses it.
  void TakeRange(const std::shared_ptr<Job>& job);
  // The document changed since the staged file began: a new request for the whole.
  void StartOver(const std::shared_ptr<Job>& job);
  // A whole body begins: a resumed file is emptied and the record written anew.
  bool BeginWholeFile(const std::shared_ptr<Job>& job);
  void KeepServerTime(const std::shared_ptr<Job>& job);
  // The server's size and time from a whole answer's head; true when they
  // show that the stored copy is the server's, so that no body is wanted.
  bool StoredCopyIsCurrent(const std::shared_ptr<Job>& job);
  bool RestartFile(const std::shared_ptr<Job>& job);
  void OnBody(const std::shared_ptr<Job>& job, const QByteArray& piece);
  void TakeText(const std::shared_ptr<Job>& job, const QByteArray& piece);
  // False when the job was ended while it took the bytes.
  bool TakeDecodedText(const std::shared_ptr<Job>& job, const QByteArray& bytes);
  void OnFinished(const std::shared_ptr<Job>& job, bool complete, const QString& error);
  void End(const std::shared_ptr<Job>& job, Outcome outcome, const QString& error);
  // A failure that another try might mend: ends the job as failed, marked so.
  void EndWorthRetrying(const std::shared_ptr<Job>& job, const TransferFailure& failure,
                        const QString& error);

  std::unique_ptr<EnvProxyFactory> proxies_;
  QList<QSslCertificate> extra_cas_;
  const TlsTrust* trust_ = nullptr;
  WebSession* session_ = nullptr;
  bool with_referer_ = false;
  HttpLogins* logins_ = nullptr;
  HttpExchange::Limits limits_;
  std::shared_ptr<Job> job_;
  IdleConnection idle_;
  QByteArray read_buffer_;  // lent to each exchange in turn
  QString text_;  // the document of the last completed StartText
  QString error_;
  TransferFailure failure_;
  QUrl final_url_;
  CopyFacts server_facts_;
  QString suggested_name_;
};

}  // namespace kelvane
