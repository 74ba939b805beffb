#pragma once

#include <QString>

namespace kelvane {

// The parts of an address of the form
//   ftp:// [ user [ : password ] @ ] host [ : port ] [ / path ] [ / file ]
// The routines skip the first six characters whatever they are, and never fail.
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

// The parsed address: the routines above, called in the order the crawler and
// the retrieval use them.
struct FtpAddress {
  QString host;
  int port = -1;  // -1: the address names none
  QString user;
  QString password;
  QString path;
  QString file;
};

FtpAddress ParseFtpAddress(const QString& address, const QString& email);

}  // namespace kelvane
