/*
 * Runs one HTTP GET at a time, into a text buffer or into a staged file that can be resumed, over
 * an HttpExchange it creates for each request. Each transfer is a shared Job captured by every
 * callback, so callbacks for an ended or replaced job are recognized by its outcome or by
 * comparing it with job_. OnHead chooses from the status among a redirect, a login challenge, a
 * not-modified reply, a failure, a resumed range or a whole body; each redirect or login re-enters
 * Request with a fresh exchange for the same job. End is where every outcome is set: it keeps a
 * reusable connection in idle_, abandons or keeps the staged file and announces the end from the
 * event loop.
 */
#include "platform/http/network_transfer_control.h"

#include <QNetworkProxyQuery>
#include <utility>

#include "core/net/content_disposition.h"
#include "core/net/http_logins.h"
#include "core/net/server_time.h"
#include "platform/http/charset_decoding.h"
#include "platform/http/content_decoding.h"
#include "platform/http/content_range.h"
#include "platform/http/env_proxy_factory.h"
#include "platform/http/web_session.h"
#include "platform/staged_file.h"
#include "platform/tls_trust.h"

namespace kelvane {
namespace {

QString CannotWrite(const StagedFile& file) {
  return QStringLiteral("cannot write %1").arg(file.ErrorString());
}

// The comparison is case-sensitive; only these two schemes are requested or followed.
bool IsWebScheme(const QString& scheme) {
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// 304 and the other 3xx codes are not followed.
bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The trim drops the trailing space when the reason is empty, e.g. "HTTP 404".
QString StatusText(const HttpResponseParser& response) {
  return QStringLiteral("HTTP %1 %2")
      .arg(response.Status())
      .arg(QString::fromLatin1(response.Reason()))
      .trimmed();
}

// What a staged file's record names: the address without its password.
QString RecordAddress(const QUrl& url) {
  // The fragment goes too; this text is passed to OpenResumable and written into each new record.
  return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::FullyEncoded);
}

// The validator that If-Range sends: a strong ETag, else the date.
QByteArray IfRange(const StagedRecord& record) {
  // A weak ETag cannot validate a byte range, so the recorded Last-Modified is used instead; empty
  // when neither was recorded.
  if (!record.etag.isEmpty() && !record.etag.startsWith("W/")) return record.etag;
  return record.last_modified;
}

bool Differs(const QByteArray& recorded, const QByteArray& answered) {
  // A value missing on either side is not taken as a change; only two present values that disagree
  // count.
  return !recorded.isEmpty() && !answered.isEmpty() && recorded != answered;
}

}  // namespace

NetworkTransferControl::NetworkTransferControl(QObject* parent)
    : TransferControl(parent), proxies_(std::make_unique<EnvProxyFactory>()) {}

NetworkTransferControl::~NetworkTransferControl() { Cancel(); }

void NetworkTransferControl::SetExtraCaCertificates(const QList<QSslCertificate>& certificates) {
  extra_cas_ = certificates;
  idle_.Close();  // it was trusted under the authorities before
}

QList<QSslCertificate> NetworkTransferControl::TrustedCas() const {
  return trust_ ? extra_cas_ + trust_->Certificates() : extra_cas_;
}

void NetworkTransferControl::StartText(const QUrl& url) {
  // Cleared first so TakeText never returns an earlier fetch's text.
  text_.clear();
  Start(url, nullptr, true);
}

// Leaves text_ empty, so a second call returns nothing.
QString NetworkTransferControl::TakeText() { return std::exchange(text_, QString()); }

void NetworkTransferControl::StartToFile(const QUrl& url, const QString& path) {
  StartToFileIfChanged(url, path, StoredCopy{});
}

void NetworkTransferControl::StartToFileIfChanged(const QUrl& url, const QString& path,
                                                  const StoredCopy& stored) {
  auto file = std::make_unique<StagedFile>(path);
  // The staged file is opened before any request; on failure the running transfer is cancelled and
  // FileFinished(false) is queued, so the caller hears the end from the event loop as with any
  // other transfer.
  if (!file->OpenResumable(RecordAddress(url))) {
    Cancel();
    failure_ = TransferFailure{};
    error_ = QStringLiteral("cannot create %1").arg(file->ErrorString());
    QMetaObject::invokeMethod(this, [this] { emit FileFinished(false); }, Qt::QueuedConnection);
    return;
  }
  std::optional<StoredCopy> compared;
  // The stored copy is used only when it was compared and has a valid modification time, since
  // If-Modified-Since is built from that time.
  if (stored.Compared() && stored.facts.modified.isValid()) compared = stored;
  Start(url, std::move(file), true, compared);
}

bool NetworkTransferControl::StillExecuting() const {
  // An ended job stays in job_ with its outcome, so both are checked.
  return job_ && job_->outcome == Outcome::Running;
}

void NetworkTransferControl::Cancel() {
  // A cancel runs through End like any other end, so a staged file is abandoned and listeners hear
  // of it.
  if (StillExecuting()) End(job_, Outcome::Cancelled, QString());
}

QString NetworkTransferControl::LastError() const { return error_; }

std::shared_ptr<NetworkTransferControl::Job> NetworkTransferControl::Start(
    const QUrl& url, std::unique_ptr<StagedFile> file, bool announce_end,
    const std::optional<StoredCopy>& stored) {
  // Ending the running job first makes its late callbacks find it no longer Running and return.
  Cancel();
  error_.clear();
  failure_ = TransferFailure{};
  // What the last transfer reported is reset before the new one begins.
  server_facts_ = CopyFacts();
  suggested_name_.clear();
  auto job = std::make_shared<Job>();
  job->url = url;
  job->file = std::move(file);
  job->announce_end = announce_end;
  job->stored = stored;
  job_ = job;
  if (job->file) {
    job->record_address = RecordAddress(url);
    // A non-zero offset means bytes from an earlier attempt are staged to be resumed.
    job->resume_from = job->file->ResumeOffset();
    const StagedRecord& found = job->file->FoundRecord();
    // Nothing to tell a changed document by: the file starts over.
    if (job->resume_from > 0 && IfRange(found).isEmpty() && found.length < 0) {
      // RestartFile ends the job itself when it fails; the job is returned ended and no request
      // goes out.
      if (!RestartFile(job)) return job;
    }
  }
  Request(job);
  return job;
}

void NetworkTransferControl::Request(const std::shared_ptr<Job>& job) {
  // A non-web scheme or an address without a host fails through End, which still announces the end
  // from the event loop.
  if (!IsWebScheme(job->url.scheme()) || job->url.host().isEmpty()) {
    End(job, Outcome::Failed, QStringLiteral("not a web address: %1").arg(job->url.toString()));
    return;
  }
  // The first proxy the rules name for this address, or a default-constructed QNetworkProxy when
  // the list is empty.
  const QNetworkProxy proxy = proxies_->queryProxy(QNetworkProxyQuery(job->url)).value(0);
  // The key ties reuse to both the server and the proxy, so a kept connection only goes to a
  // request taking the same way.
  job->connection_key = ConnectionKey(job->url, proxy);
  // Each request, including each redirect hop and login retry, gets a new exchange sharing the
  // limits and read buffer.
  job->exchange = new HttpExchange(job->url, proxy, TrustedCas(), limits_, &read_buffer_, this);
  // A page may come compressed; a file is stored as the server holds it.
  if (!job->file) job->exchange->SetAcceptEncoding(ContentDecoder::kAcceptedEncodings);
  // Resuming asks from the staged offset with If-Range, so a changed document is answered in full.
  if (job->file && job->resume_from > 0)
    job->exchange->SetRange(job->resume_from, IfRange(job->file->FoundRecord()));
  // Asks the server to answer 304 when the document is older than the stored copy.
  if (job->stored) job->exchange->SetIfModifiedSince(HttpDateText(job->stored->facts.modified));
  if (session_ != nullptr) {
    job->exchange->SetUserAgent(session_->UserAgent());
    job->exchange->AddRequestHeaders(session_->RequestHeaderLines(job->url, with_referer_));
  }
  // Only after a challenge and a chosen login; the first request to an address goes without.
  if (job->login && job->challenge) job->exchange->SetAuthorization(AuthorizationFor(*job));
  job->exchange->SetTrust(trust_);
  // The job is captured by value, keeping it alive for the callbacks and letting each compare it
  // with job_.
  connect(job->exchange, &HttpExchange::HeadArrived, this, [this, job] { OnHead(job); });
  connect(job->exchange, &HttpExchange::BodyArrived, this,
          [this, job](const QByteArray& piece) { OnBody(job, piece); });
  connect(job->exchange, &HttpExchange::Finished, this,
          [this, job](bool complete, const QString& error) { OnFinished(job, complete, error); });
  // Passes the idle connection kept for this key, or null when Take finds none usable.
  job->exchange->Start(idle_.Take(job->connection_key));
}

// The branch order matters: redirects first, then a 401 a login can answer, then a 304 to a
// conditional request, then any other status of 300 or more as a failure, then 206, and last a
// whole 2xx body. A 401 without a usable challenge or without logins_, and a 304 without a stored
// copy, fall through to the failure branch.
void NetworkTransferControl::OnHead(const std::shared_ptr<Job>& job) {
  const HttpResponseParser& response = job->exchange->Response();
  // Every answer may set cookies, a redirect or an error page as well.
  if (session_ != nullptr)
    session_->Cookies().TakeSetCookies(job->url, response.HeaderValues("Set-Cookie"));
  const int status = response.Status();
  if (IsRedirect(status)) {
    // FollowRedirect ends the job itself on a refusal, so its result is not needed here.
    FollowRedirect(job);
  } else if (status == 401 && logins_ != nullptr && Authenticate(job)) {
    // asked again with a login
  } else if (status == 304 && job->stored) {
    job->not_modified = true;  // no body follows; the end keeps the connection
  } else if (status >= 300) {
    // An error page must never be stored as if it were the document; its body
    // is not read at all.
    const TransferFailure failure{
        TransferFailure::Kind::kHttpStatus, status,
        RetryAfterSeconds(response.Header("Retry-After"), QDateTime::currentDateTimeUtc())
            .value_or(-1)};
    // Retry-After becomes seconds, or -1 when absent or unreadable.
    EndWorthRetrying(job, failure, StatusText(response));
  } else if (status == 206 && job->file && job->resume_from > 0) {
    // A 206 is accepted only as the answer to a resume.
    TakeRange(job);
  } else if (status == 206) {
    // The request asked for the whole document: a part of it is no answer.
    End(job, Outcome::Failed, StatusText(response) + QStringLiteral(" to a request for the whole"));
  } else {
    job->content_type = response.Header("Content-Type");
    // A missing length (-1) is reported as a total of 0.
    job->total = qMax<qint64>(0, response.ContentLength());
    if (job->file) {
      // Only the current job sets the suggested name.
      if (job == job_) suggested_name_ = ContentDispositionName(response.Header("Content-Disposition"));
      // A copy found current by the head ends Unchanged even on a 200.
      if (StoredCopyIsCurrent(job)) return End(job, Outcome::Unchanged, QString());
      // BeginWholeFile ends the job itself when the file cannot be restarted; then no server time
      // is set.
      if (BeginWholeFile(job)) KeepServerTime(job);
      return;
    }
    // Only a text fetch gets a decoder; an unknown encoding fails before any body is read.
    job->decoder = std::make_unique<ContentDecoder>(response.Header("Content-Encoding"));
    if (!job->decoder->IsValid()) return End(job, Outcome::Failed, job->decoder->Error());
    if (!job->decoder->IsIdentity()) job->total = 0;  // the length is the compressed one's
  }
}

// A 206 is accepted only when it starts at the asked byte, runs to the document's end when the
// whole size is given, and has a Content-Length, if any, equal to its width; e.g. asked from 1000,
// "bytes 1000-4999/5000" with length 4000 passes.
void NetworkTransferControl::TakeRange(const std::shared_ptr<Job>& job) {
  const HttpResponseParser& response = job->exchange->Response();
  const std::optional<ContentRange> range = ParseContentRange(response.Header("Content-Range"));
  const qint64 length = response.ContentLength();
  QString refusal;
  if (!range || range->first != job->resume_from) {
    refusal = QStringLiteral(" not from byte %1 as asked").arg(job->resume_from);
  } else if (range->whole >= 0 && range->last + 1 != range->whole) {
    refusal = QStringLiteral(" that stops before the end");
  } else if (length >= 0 && length != range->last - range->first + 1) {
    refusal = QStringLiteral(" whose length is not its range's");
  }
  if (!refusal.isEmpty()) return End(job, Outcome::Failed, StatusText(response) + refusal);
  const StagedRecord& found = job->file->FoundRecord();
  // A changed validator or size means the staged bytes belong to another version, so the transfer
  // starts over from byte 0 instead of splicing.
  if (Differs(found.etag, response.Header("ETag")) ||
      Differs(found.last_modified, response.Header("Last-Modified")) ||
      (found.length >= 0 && range->whole >= 0 && found.length != range->whole)) {
    return StartOver(job);
  }
  job->content_type = response.Header("Content-Type");
  if (job == job_) suggested_name_ = ContentDispositionName(response.Header("Content-Disposition"));
  // Counting starts at the resume offset, so progress and the end check cover the whole file.
  job->received = job->resume_from;
  // One past the last byte: OnBody refuses bytes beyond it and OnFinished checks it was reached.
  job->end_at = range->last + 1;
  // An unknown whole size is reported as 0.
  job->total = qMax<qint64>(0, range->whole);
  KeepServerTime(job);
  emit Resumed(job->resume_from);
  emit Progress(job->received, job->total);
}

// Drops the exchange without ending the job; the new request carries no Range because resume_from
// is now 0.
void NetworkTransferControl::StartOver(const std::shared_ptr<Job>& job) {
  job->exchange->Abort();
  job->exchange->deleteLater();
  job->exchange = nullptr;
  if (RestartFile(job)) Request(job);
}

// The staged file starts again from its first byte; false, with the job ended, when it cannot.
bool NetworkTransferControl::RestartFile(const std::shared_ptr<Job>& job) {
  // On failure the job ends here; callers must not request after a false.
  if (!job->file->Restart()) {
    End(job, Outcome::Failed, CannotWrite(*job->file));
    return false;
  }
  job->resume_from = 0;
  return true;
}

// The stored file takes the server's modification time, when it gave one that can be trusted.
void NetworkTransferControl::KeepServerTime(const std::shared_ptr<Job>& job) {
  // When no time comes back the file's time is left untouched.
  const auto modified = HttpServerTime(job->exchange->Response().Header("Last-Modified"),
                                       QDateTime::currentDateTimeUtc());
  if (modified) job->file->SetModificationTime(*modified);
}

bool NetworkTransferControl::StoredCopyIsCurrent(const std::shared_ptr<Job>& job) {
  const HttpResponseParser& response = job->exchange->Response();
  const auto modified =
      HttpServerTime(response.Header("Last-Modified"), QDateTime::currentDateTimeUtc());
  // server_facts_ is set from the head whether or not a stored copy is compared; an unreadable
  // date becomes an invalid QDateTime.
  server_facts_ = CopyFacts{response.ContentLength(), modified.value_or(QDateTime())};
  // A server that ignores If-Modified-Since still tells by its head.
  return job->stored && ChooseForStored(*job->stored, server_facts_) == ExistingChoice::Skip;
}

bool NetworkTransferControl::BeginWholeFile(const std::shared_ptr<Job>& job) {
  const HttpResponseParser& response = job->exchange->Response();
  // A whole body replaces any staged bytes, whether counted in this job's offset or still in the
  // file.
  if ((job->resume_from > 0 || job->file->ResumeOffset() > 0) && !RestartFile(job)) return false;
  // -1 when no length was given, which turns off both the overflow check in OnBody and the
  // short-body check in OnFinished.
  job->end_at = response.ContentLength();
  StagedRecord record{job->record_address, response.Header("ETag"),
                      response.Header("Last-Modified"), response.ContentLength()};
  // Without a validator or a length a later answer could not be matched:
  // such a file is not kept to be resumed. Nor is one whose record cannot be written.
  if (!record.etag.isEmpty() || !record.last_modified.isEmpty() || record.length >= 0)
    job->file->WriteRecord(record);
  return true;
}

// One request per hop: the redirect's own body is never read.
bool NetworkTransferControl::FollowRedirect(const std::shared_ptr<Job>& job) {
  const HttpResponseParser& response = job->exchange->Response();
  const QByteArray location = response.Header("Location");
  // Resolving against the current address lets relative targets work; TolerantMode accepts loosely
  // written ones.
  const QUrl target =
      job->url.resolved(QUrl(QString::fromUtf8(location).trimmed(), QUrl::TolerantMode));
  QString refusal;
  if (location.isEmpty() || !target.isValid()) {
    refusal = StatusText(response) + QStringLiteral(" without a usable Location");
  } else if (!IsWebScheme(target.scheme())) {
    refusal = QStringLiteral("redirect to a %1 address refused").arg(target.scheme());
  } else if (job->url.scheme() == QLatin1String("https") &&
             target.scheme() == QLatin1String("http")) {
    refusal = QStringLiteral("redirect from https to http refused");
  } else if (job->redirects >= kMaxRedirects) {
    refusal = QStringLiteral("more than %1 redirects").arg(kMaxRedirects);
  }
  if (!refusal.isEmpty()) {
    End(job, Outcome::Failed, refusal);
    return false;
  }
  // The redirect's exchange is dropped without taking its connection, and its body is never read.
  job->exchange->Abort();
  job->exchange->deleteLater();
  job->exchange = nullptr;
  ++job->redirects;
  job->url = target;
  // Another address may be another server's: its own challenge says which login.
  job->challenge.reset();
  job->login.reset();
  job->refused.clear();
  Request(job);
  return true;
}

// Returns false only when no challenge can be understood, letting OnHead fail the 401 as a status.
// Otherwise the login just used is listed as refused, unless the server only called its Digest
// nonce stale; then the same login is sent again, at most kMostRenewedNonces times per job.
bool NetworkTransferControl::Authenticate(const std::shared_ptr<Job>& job) {
  const std::optional<AuthChallenge> challenge =
      StrongestChallenge(job->exchange->Response().HeaderValues("WWW-Authenticate"));
  if (!challenge) return false;
  constexpr int kMostRenewedNonces = 3;
  const bool renew_nonce = challenge->stale && job->login &&
                           challenge->scheme == AuthChallenge::Scheme::Digest &&
                           job->renewed_nonces < kMostRenewedNonces;
  if (job->login && !renew_nonce) job->refused.append(*job->login);
  // The address's own login went as Basic.
  const Login in_address{job->url.userName(), job->url.password()};
  // So a Basic challenge to the first try means the address's own password failed, and it is
  // listed as refused.
  if (!job->login && challenge->scheme == AuthChallenge::Scheme::Basic &&
      !in_address.password.isEmpty())
    job->refused.append(in_address);
  // Kept for AuthorizationFor when Request builds the next attempt.
  job->challenge = challenge;
  job->exchange->Abort();
  job->exchange->deleteLater();
  job->exchange = nullptr;
  if (renew_nonce) {
    // The login was right, only the server's nonce had expired.
    ++job->renewed_nonces;
    Request(job);
    return true;
  }
  // Asked from the event loop: a password box must not run inside a socket's signal.
  QMetaObject::invokeMethod(
      this, [this, job] {
        // The job may have ended or been cancelled while this call was queued.
        if (job->outcome != Outcome::Running) return;
        logins_->Obtain(job->url, job->challenge->realm, job->refused,
                        [this, job](const std::optional<Login>& login, const QString& problem) {
                          // Obtain may answer later; a job ended meanwhile is left alone.
                          if (job->outcome != Outcome::Running) return;
                          // No login ends the job with the reason Obtain gave.
                          if (!login) return End(job, Outcome::Failed, problem);
                          job->login = login;
                          Request(job);
                        });
      },
      Qt::QueuedConnection);
  return true;
}

// Called only when both a login and a challenge are set. Digest signs the path and query of the
// current address with a new client nonce on each request.
QByteArray NetworkTransferControl::AuthorizationFor(const Job& job) const {
  if (job.challenge->scheme == AuthChallenge::Scheme::Basic)
    return BasicAuthorization(job.login->user, job.login->password);
  // Removing scheme, authority and fragment leaves the path and query, e.g. "/a/b?c"; an empty
  // result becomes "/".
  QByteArray uri =
      job.url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
  if (uri.isEmpty()) uri = "/";
  return DigestAuthorization(*job.challenge, job.login->user, job.login->password,
                             DigestRequest{"GET", uri, 1, NewClientNonce()});
}

// Bytes for an ended job are dropped. For a file, a piece that would pass end_at fails the job
// before anything is written; e.g. end_at 5000, received 4900 and a 200-byte piece fails.
void NetworkTransferControl::OnBody(const std::shared_ptr<Job>& job, const QByteArray& piece) {
  if (job->outcome != Outcome::Running) return;
  if (job->file) {
    if (job->end_at >= 0 && piece.size() > job->end_at - job->received) {
      End(job, Outcome::Failed, QStringLiteral("more bytes than announced"));
      return;
    }
    if (!job->file->Write(piece.constData(), piece.size())) {
      End(job, Outcome::Failed, CannotWrite(*job->file));
      return;
    }
  } else {
    // The text path counts and reports progress itself, after decoding.
    return TakeText(job, piece);
  }
  job->received += piece.size();
  emit Progress(job->received, job->total);
}

void NetworkTransferControl::TakeText(const std::shared_ptr<Job>& job, const QByteArray& piece) {
  // Without a decoder or with the identity coding the bytes are taken as they came.
  if (!job->decoder || job->decoder->IsIdentity()) {
    TakeDecodedText(job, piece);
    return;
  }
  const bool decoded = job->decoder->Decode(
      piece, [this, job](const QByteArray& chunk) { return TakeDecodedText(job, chunk); });
  // When a Progress handler ended the job, the decoder's stop is not reported again.
  if (!decoded && job->outcome == Outcome::Running)
    End(job, Outcome::Failed, job->decoder->Error());
}

bool NetworkTransferControl::TakeDecodedText(const std::shared_ptr<Job>& job,
                                             const QByteArray& bytes) {
  job->pieces.append(bytes);
  job->received += bytes.size();
  emit Progress(job->received, job->total);  // a fetch past its limit is cancelled here
  // False tells the decoder the job has ended.
  return job->outcome == Outcome::Running;
}

// Checks in order: an incomplete exchange fails as worth retrying with the exchange's failure
// kind; a 304 keeps the connection and ends Unchanged; then the decoder's last bytes, a file
// shorter than announced and the commit of the staged file are checked before Complete.
void NetworkTransferControl::OnFinished(const std::shared_ptr<Job>& job, bool complete,
                                        const QString& error) {
  if (job->outcome != Outcome::Running) return;
  if (!complete) {
    EndWorthRetrying(job, TransferFailure{job->exchange->FailureKind()}, error);
  } else if (job->not_modified) {
    // End keeps a connection only for Complete, so the not-modified end hands its connection over
    // here.
    idle_.Keep(job->connection_key, job->exchange->TakeReusableConnection());
    End(job, Outcome::Unchanged, QString());
  } else if (job->decoder && !job->decoder->Finish()) {
    End(job, Outcome::Failed, job->decoder->Error());
  } else if (job->file && job->end_at >= 0 && job->received != job->end_at) {
    // End abandons rather than commits, so the staged bytes stay for a later resume.
    EndWorthRetrying(job, TransferFailure{TransferFailure::Kind::kDropped},
                     QStringLiteral("the connection closed before the whole file came"));
  } else if (job->file && !job->file->Commit()) {
    End(job, Outcome::Failed, QStringLiteral("cannot store %1").arg(job->file->ErrorString()));
  } else {
    End(job, Outcome::Complete, QString());
  }
}

// The outcome is set first, so every later callback of this job sees it and returns. A connection
// is kept only after Complete; the exchange is aborted in every case.
void NetworkTransferControl::End(const std::shared_ptr<Job>& job, Outcome outcome,
                                 const QString& error) {
  job->outcome = outcome;
  if (job->exchange != nullptr) {
    if (outcome == Outcome::Complete)
      idle_.Keep(job->connection_key, job->exchange->TakeReusableConnection());
    job->exchange->Abort();
    job->exchange->deleteLater();
    job->exchange = nullptr;
  }
  if (!job->file && outcome == Outcome::Complete && job == job_)
    text_ = DecodeDocument(&job->pieces, job->content_type);
  job->pieces.clear();
  // A staged file with its record stays to be resumed.
  if (job->file && outcome != Outcome::Complete) job->file->Abandon();
  if (job == job_) {
    error_ = error;
    // The retry details are reported only for Failed; every other outcome resets them.
    failure_ = outcome == Outcome::Failed ? job->failure : TransferFailure{};
    final_url_ = job->url;  // after every redirect it followed
  }
  // These state signals go out at once, unlike the queued end signals below.
  if (outcome == Outcome::Failed) emit StateChanged(kStateFailed);
  if (outcome == Outcome::Complete) emit StateChanged(kStateComplete);
  if (job->announce_end) {
    // From the event loop, as the interface promises: a handler may start the next transfer.
    const bool complete = outcome == Outcome::Complete;
    const bool unchanged = outcome == Outcome::Unchanged;
    const bool to_file = job->file != nullptr;
    QMetaObject::invokeMethod(
        this,
        [this, job, complete, unchanged, to_file] {
          // Unchanged is reported before the file or text signals.
          if (unchanged) {
            emit FileUnchanged();
          } else if (to_file) {
            emit FileFinished(complete);
          } else if (job == job_) {  // a text fetch replaced by a newer one is not heard of
            emit TextFinished(complete);
          }
        },
        Qt::QueuedConnection);
  }
}

void NetworkTransferControl::EndWorthRetrying(const std::shared_ptr<Job>& job,
                                              const TransferFailure& failure,
                                              const QString& error) {
  // Set before End, which copies it into failure_ for the current job.
  job->failure = failure;
  End(job, Outcome::Failed, error);
}

}  // namespace kelvane
