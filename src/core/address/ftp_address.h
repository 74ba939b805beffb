#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "core/run/ftp_encryption.h"

namespace kelvane {

// The parts of an address of the form
//   ftp:// [ user [ : password ] @ ] host [ : port ] [ / path ] [ / file ]
// The routines skip the scheme, "ftps://" (TLS from the first byte) and
// "ftpes://" (TLS required) included, else the first six characters whatever
// they are, and never fail.
// The login is what comes before the last "@" of the authority (the text up
// to the first "/"): an "@" in the path is part of a name. An IPv6 host is
// written in brackets, "ftp://[::1]:2121/".

// The host, without the brackets of an IPv6 address; empty when unclosed.
QString GetHostPart(const QString& address);
// False for an empty host or one no server could have (blanks, "@", brackets).
bool IsUsableHost(const QString& host);
// Directory path, normally beginning and ending with "/"; "/" for an address
// with fewer than four "/".
QString GetPathPart(const QString& address);
// Text after the last "/"; the whole address when it has none.
QString GetFilePart(const QString& address);

// Sets user to "anonymous" and port to -1, then takes what the address gives:
// "user:password@" sets both, "user@" the user only (user and password keep
// their letter case), and ":port" after the host sets the port. The password
// keeps the caller's value unless the address holds one.
void GetLoginPart(const QString& address, int* port, QString* user, QString* password);

// The length of the scheme the routines skip: 7 for "ftps://", 8 for
// "ftpes://" (letter case ignored), else 6.
qsizetype FtpSchemeLength(QStringView address);
// The port an address (or its scheme alone) means when it names none: 990
// for "ftps://", else 21.
int DefaultFtpPort(QStringView address);

// The parsed address: the routines above, called in the order the crawler and
// the retrieval use them.
struct FtpAddress {
  QString host;
  int port = -1;  // -1: the address names none
  QString user;
  QString password;
  QString path;
  QString file;
  // What the scheme asks: implicit TLS (ftps://), TLS required (ftpes://);
  // none for ftp://, where the setting decides.
  std::optional<FtpEncryption> scheme_encryption;

  // The port to connect to: the address's, else 990 for ftps://, else 21.
  int PortToUse() const;
  // The scheme's demand, else `setting`.
  FtpEncryption EncryptionToUse(FtpEncryption setting) const {
    return scheme_encryption.value_or(setting);
  }
  // "ftp://", "ftps://" or "ftpes://": how rows found on this site begin.
  QString Scheme() const;
};

FtpAddress ParseFtpAddress(const QString& address, const QString& email);

}  // namespace kelvane
