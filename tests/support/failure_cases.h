#pragma once

#include <QString>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane::testing {

// What makes a retrieval fail.
enum class FailingSource {
  HttpMissingFile,       // the web server has no such file
  ClosedPort,            // nothing listens at the address
  UntrustedCertificate,  // https with a self-signed certificate
  SilentHttp,            // the web server accepts the request and never answers
  FtpMissingFile,        // the FTP server has no such file
  SilentFtp,             // the FTP server accepts the connection and never greets
  HttpFileTooLarge,      // the destination takes no more than kFileSizeLimit bytes
  FtpFileTooLarge,
};

// A retrieval that fails and the words a person must see about why.
struct FailureCase {
  const char* name;
  FailingSource source;
  // "%1" stands for the time limit, in seconds, of the program under test,
  // "%2" for the destination directory.
  const char* reason;
};

// The same failures for the window and for kelvane-cli.
inline constexpr FailureCase kFailureCases[] = {
    {"http_missing_file", FailingSource::HttpMissingFile, "HTTP 404 File not found"},
    {"closed_port", FailingSource::ClosedPort, "Connection refused"},
    {"untrusted_certificate", FailingSource::UntrustedCertificate,
     "The certificate is self-signed, and untrusted"},
    {"silent_http", FailingSource::SilentHttp,
     "the server's answer did not end its header within %1 s"},
    {"ftp_missing_file", FailingSource::FtpMissingFile, "550 No such file or directory."},
    {"silent_ftp", FailingSource::SilentFtp, "Timed out waiting for the server"},
    {"http_file_too_large", FailingSource::HttpFileTooLarge,
     "cannot write %2/1048576.part: File too large"},
    {"ftp_file_too_large", FailingSource::FtpFileTooLarge,
     "Cannot write %2/large.bin.part: File too large"},
};

inline bool IsFtp(FailingSource source) {
  return source == FailingSource::FtpMissingFile || source == FailingSource::SilentFtp ||
         source == FailingSource::FtpFileTooLarge;
}

inline bool NeedsFileSizeLimit(FailingSource source) {
  return source == FailingSource::HttpFileTooLarge || source == FailingSource::FtpFileTooLarge;
}

// The reason of `failure` for a program that waits `time_limit_seconds` and
// stores into `destination` (without a final "/").
QString ExpectedReason(const FailureCase& failure, int time_limit_seconds,
                       const QString& destination);

// A destination that takes at most this many bytes per file: the write past it
// fails as on a full disk, without a file system of its own (which would need
// mount rights that a test machine may lack).
inline constexpr rlim_t kFileSizeLimit = 256 * 1024;

// Holds this process's files, and those of the processes it starts meanwhile,
// to kFileSizeLimit bytes while it lives; a write past it fails with EFBIG
// instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  FileSizeLimit();
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

// The same limit for a child process alone, for QProcess::setChildProcessModifier.
void LimitFileSizeOfChild();

// The servers behind the failure cases, started once for all of them.
class FailingServers {
 public:
  bool Start(QString* error);
  QString Address(FailingSource source) const;

 private:
  QTemporaryDir ftp_root_;
  HttpTestServer http_;
  HttpTestServer https_;
  FtpTestServer ftp_;
  FtpTestServer silent_ftp_;
  quint16 closed_port_ = 0;
};

}  // namespace kelvane::testing
