/*
 * Builds the failure cases shared by the window and kelvane-cli tests. FailingServers::Start
 * writes a 1 MiB file into the FTP tree, picks a port with no listener and starts four servers,
 * and Address then maps each FailingSource to a URL on one of them. ExpectedReason fills a case's
 * reason template. FileSizeLimit and LimitFileSizeOfChild lower the soft file size limit and
 * ignore SIGXFSZ, so an oversized write fails with an error the program reports instead of killing
 * it.
 */
#include "support/failure_cases.h"

#include <QFile>
#include <csignal>

namespace kelvane::testing {
namespace {

// Larger than kFileSizeLimit.
constexpr qint64 kLargeFileBytes = 1 << 20;

}  // namespace

QString ExpectedReason(const FailureCase& failure, int time_limit_seconds,
                       const QString& destination) {
  // "%1" is replaced before "%2"; for example "cannot write %2/1048576.part: File too large" with
  // destination "/tmp/d" gives "cannot write /tmp/d/1048576.part: File too large".
  return QString::fromUtf8(failure.reason)
      .replace(QStringLiteral("%1"), QString::number(time_limit_seconds))
      .replace(QStringLiteral("%2"), destination);
}

FileSizeLimit::FileSizeLimit() {
  getrlimit(RLIMIT_FSIZE, &previous_);
  // SIGXFSZ is ignored before the limit drops, so no write in between can hit the limit while the
  // signal still has its default action.
  previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous_;
  // Only the soft limit drops; the hard limit stays, so the destructor can raise it back. Resource
  // limits pass to children created by fork.
  limit.rlim_cur = kFileSizeLimit;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  // The limit is restored before the handler, so no write past the limit ever meets a restored
  // default action.
  setrlimit(RLIMIT_FSIZE, &previous_);
  std::signal(SIGXFSZ, previous_handler_);
}

void LimitFileSizeOfChild() {
  // Between fork and exec: only async-signal-safe calls.
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = kFileSizeLimit;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, SIG_IGN);  // an ignored signal stays ignored across exec
}

bool FailingServers::Start(QString* error) {
  if (!ftp_root_.isValid()) {
    *error = QStringLiteral("no temporary directory");
    return false;
  }
  QFile large(ftp_root_.filePath(QStringLiteral("large.bin")));
  // The file must be larger than kFileSizeLimit, so a download of it fails on write; written
  // before the FTP server starts serving the tree.
  if (!large.open(QIODevice::WriteOnly) || large.write(PatternBytes(kLargeFileBytes)) < 0) {
    *error = large.errorString();
    return false;
  }
  large.close();
  closed_port_ = UnusedPort();
  // Stops at the first server that fails, leaving that server's reason in `error`.
  return http_.Start(error) && https_.StartTls(error) &&
         ftp_.StartPyftpdlib(ftp_root_.path(), error) && silent_ftp_.StartSilent(error);
}

QString FailingServers::Address(FailingSource source) const {
  const auto ftp = [](const FtpTestServer& server, const char* path) {
    return QStringLiteral("ftp://%1:%2%3").arg(FtpTestServer::Host()).arg(server.Port()).arg(path);
  };
  switch (source) {
    case FailingSource::HttpMissingFile:
      return http_.Url(QStringLiteral("/missing.gif")).toString();
    case FailingSource::ClosedPort:
      return QStringLiteral("http://127.0.0.1:%1/refused.gif").arg(closed_port_);
    case FailingSource::UntrustedCertificate:
      return https_.Url(QStringLiteral("/index.gif")).toString();
    case FailingSource::SilentHttp:
      return http_.Url(QStringLiteral("/silent")).toString();
    case FailingSource::FtpMissingFile:
      return ftp(ftp_, "/missing.bin");
    case FailingSource::SilentFtp:
      return ftp(silent_ftp_, "/never.bin");
    case FailingSource::HttpFileTooLarge:
      // The path's last part is the byte count, 1048576, the same name that case's expected reason
      // gives for its ".part" file.
      return http_.Url(QStringLiteral("/large/%1").arg(kLargeFileBytes)).toString();
    case FailingSource::FtpFileTooLarge:
      return ftp(ftp_, "/large.bin");
  }
  // Reached only for a value outside the enumeration.
  return QString();
}

}  // namespace kelvane::testing
