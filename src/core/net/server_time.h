#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringView>
#include <optional>

namespace kelvane {

// The modification time a server gives for a file, read strictly: a stored
// file takes it so that later runs can compare. A text that does not parse,
// or a time more than a day after `now` (a server's clock or a lie), gives
// nothing, and the file keeps the time it was written.

// HTTP Last-Modified: "Sun, 06 Nov 1994 08:49:37 GMT", and the two older
// forms "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994".
std::optional<QDateTime> HttpServerTime(QByteArrayView text, const QDateTime& now);

// `time` as an HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"), for If-Modified-Since.
QByteArray HttpDateText(const QDateTime& time);

// FTP MDTM reply text or MLSD "modify" fact: "YYYYMMDDHHMMSS[.sss]", in UTC.
std::optional<QDateTime> FtpServerTime(QStringView text, const QDateTime& now);
// The same form written from a time, milliseconds only when there are some:
// a record compares what MDTM said with what a listing said.
QByteArray FtpServerTimeText(const QDateTime& time);

// HTTP Retry-After: whole seconds ("120") or a date in Last-Modified's forms,
// as seconds from `now` (0 for a date past); nothing for any other text.
std::optional<int> RetryAfterSeconds(QByteArrayView text, const QDateTime& now);

}  // namespace kelvane
