#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "support/http_test_server.h"

namespace kelvane::testing {

// Files whose addresses hold a blank, a "(...k)" that looks like a size, an
// escaped "#" or "%", or letters beyond ASCII. A web address writes the name
// escaped where it must be; an FTP row writes it as the server lists it, but
// for "%", which it writes "%25". Either is stored under the name itself.
struct AwkwardAddress {
  const char* served;      // the file's name on the server
  const char* web;         // how a web address writes it
  const char* web_stored;  // the name a web retrieval stores it under
};

inline constexpr AwkwardAddress kAwkwardAddresses[] = {
    {"Notebook (book).txt", "Notebook (book).txt", "Notebook (book).txt"},
    {"a#b.gif", "a%23b.gif", "a#b.gif"},
    {"100%.zip", "100%25.zip", "100%.zip"},
    {"Grüße ünd Käse.txt", "Grüße ünd Käse.txt", "Grüße ünd Käse.txt"},
};

// Bytes that differ from file to file, so that a swapped file shows.
inline QByteArray AwkwardContent(const AwkwardAddress& address) {
  return QByteArray("contents of ") + address.served;
}

// Serves every awkward file from `ftp_root` (an FTP server's tree) and from
// `http`'s root; false when one could not be written.
inline bool ServeAwkwardFiles(const QString& ftp_root, const HttpTestServer& http) {
  for (const AwkwardAddress& address : kAwkwardAddresses) {
    const QString name = QString::fromUtf8(address.served);
    QFile file(ftp_root + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(AwkwardContent(address)) < 0) return false;
    http.WriteFile(name, AwkwardContent(address));
  }
  return true;
}

// The address of `address` on the web server at `port`, or on the FTP server.
inline QString AwkwardWebAddress(int port, const AwkwardAddress& address) {
  return QStringLiteral("http://127.0.0.1:%1/").arg(port) + QString::fromUtf8(address.web);
}
inline QString AwkwardFtpAddress(int port, const AwkwardAddress& address) {
  return QStringLiteral("ftp://127.0.0.1:%1/").arg(port) +
         QString::fromUtf8(address.served).replace(u'%', QStringLiteral("%25"));
}

}  // namespace kelvane::testing
