#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kelvane {

// How the bytes of an FTP server's names are written in an address, and back.
//
// A server names its files in bytes, in no declared character set. An address
// (a row of the elements list, a line of `list`) is text, so a name is written
// in it as its UTF-8 characters, except for what text cannot carry or must not
// show: "%" itself, control characters and bytes that are not UTF-8 are
// percent-encoded ("100%25.zip", "esc%1B.pdf", Latin-1 "caf%E9.pdf"). The FTP
// client turns an address's path back into the server's bytes with
// FtpPathBytes, so what the listing gave is what RETR, SIZE and CWD send.

// A byte of a listing that is not UTF-8 is held in the listing's text as the
// character kRawByteBase + byte (a lone low surrogate, which no decoded text
// holds), until FtpNameText writes it as an escape.
inline constexpr char16_t kRawByteBase = 0xDC00;
inline QChar RawByteChar(unsigned char byte) { return QChar(char16_t(kRawByteBase + byte)); }

// A listed name (raw bytes held as above) as address text.
QString FtpNameText(QStringView listed_name);

// The bytes to send for an address's path: each "%HH" escape is that byte,
// every other character its UTF-8. A "%" without two hex digits is itself.
QByteArray FtpPathBytes(QStringView path_text);

}  // namespace kelvane
