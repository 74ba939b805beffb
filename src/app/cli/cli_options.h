#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/run/ftp_encryption.h"

namespace kelvane {

// What one run of kelvane-cli is asked to do.
struct CliOptions {
  QString command;  // "list", "get" or "emails"
  QStringList addresses;
  QString from;  // a file of addresses for get, "-" for standard input
  QString dest;
  QString types;  // "gif,jpg,...": the catalogue for this run
  QString email;
  QString proxy;  // HOST:PORT
  QString export_file;
  QString existing;  // "keep", "skip" or "newer" (else the program's setting)
  QString ca_file;  // extra trusted certificates (PEM) for HTTPS and FTPS
  QString cookies;  // a cookie file (Netscape format) read at the start, written at the end
  QString referer;  // get: the page the addresses were found on
  std::optional<FtpEncryption> ftp_tls;  // none: the program's setting
  int connections = 0;  // 0: the program's setting
  int retries = -1;     // -1: the program's setting
  int max_rows = 0;     // 0: the program's setting
  bool sizes = false;
  bool tree = false;  // keep the site's folders (else the program's setting)
  bool quiet = false;
  bool help = false;
  bool version = false;
};

// The options of `arguments` (without the program name); nullopt with `error`
// set on bad usage.
std::optional<CliOptions> ParseCliOptions(const QStringList& arguments, QString* error);

// The text of --help.
QString CliUsage();

}  // namespace kelvane
