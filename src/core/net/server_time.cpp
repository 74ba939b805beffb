/*
 * Parses the modification times and Retry-After values servers send, and writes times back in the
 * HTTP and FTP forms. Each parser matches the whole trimmed text against fixed patterns, builds a
 * UTC QDateTime, and passes it through Believable, which drops invalid times and those more than a
 * day after now.
 */
#include "core/net/server_time.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace kelvane {
namespace {

constexpr qint64 kMostSecondsAhead = 24 * 60 * 60;

// A time 25 hours after now has secsTo(now) of -90000, below -86400, so it is dropped; a time in
// the past is kept however old.
std::optional<QDateTime> Believable(const QDateTime& time, const QDateTime& now) {
  if (!time.isValid() || time.secsTo(now) < -kMostSecondsAhead) return std::nullopt;
  return time;
}

// Two-digit years of the older HTTP form: the nearest century that is not
// more than fifty years ahead.
int FullYear(int year, const QDateTime& now) {
  // With now in 2024, 30 gives 2030, while 94 gives 2094, more than fifty years ahead, so 1994.
  if (year >= 100) return year;
  const int century = now.date().year() / 100 * 100;
  int full = century + year;
  if (full > now.date().year() + 50) full -= 100;
  return full;
}

}  // namespace

std::optional<QDateTime> HttpServerTime(QByteArrayView text, const QDateTime& now) {
  static const QRegularExpression kFixed(QStringLiteral(
      R"(^[A-Za-z]{3}, (\d{2}) ([A-Za-z]{3}) (\d{4}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
  // The older form spells the weekday out in six to nine letters and has a two-digit year.
  static const QRegularExpression kOld(QStringLiteral(
      R"(^[A-Za-z]{6,9}, (\d{2})-([A-Za-z]{3})-(\d{2}) (\d{2}):(\d{2}):(\d{2}) GMT$)"));
  // asctime pads a one-digit day with a space, hence the [ \d] and the trim below.
  static const QRegularExpression kAsctime(QStringLiteral(
      R"(^[A-Za-z]{3} ([A-Za-z]{3}) ([ \d]\d) (\d{2}):(\d{2}):(\d{2}) (\d{4})$)"));
  static const QStringList kMonths = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  const QString value = QString::fromLatin1(text.data(), text.size()).trimmed();
  int day = 0, year = 0, hour = 0, minute = 0, second = 0;
  QString month;
  if (const auto m = kFixed.match(value); m.hasMatch()) {
    day = m.captured(1).toInt();
    month = m.captured(2);
    year = m.captured(3).toInt();
    hour = m.captured(4).toInt(), minute = m.captured(5).toInt(), second = m.captured(6).toInt();
  } else if (const auto o = kOld.match(value); o.hasMatch()) {
    day = o.captured(1).toInt();
    month = o.captured(2);
    year = FullYear(o.captured(3).toInt(), now);
    hour = o.captured(4).toInt(), minute = o.captured(5).toInt(), second = o.captured(6).toInt();
  } else if (const auto a = kAsctime.match(value); a.hasMatch()) {
    month = a.captured(1);
    day = a.captured(2).trimmed().toInt();
    hour = a.captured(3).toInt(), minute = a.captured(4).toInt(), second = a.captured(5).toInt();
    year = a.captured(6).toInt();
  } else {
    return std::nullopt;
  }
  // Month names must match case as written: "nov" is not found, indexOf's -1 becomes 0 and the
  // text is refused.
  const int month_number = int(kMonths.indexOf(month, 0)) + 1;
  if (month_number == 0) return std::nullopt;
  const QDate date(year, month_number, day);
  const QTime time(hour, minute, second);
  // The patterns only check digits, so 31 Feb or an hour of 25 get this far; QDate and QTime
  // reject them.
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return Believable(QDateTime(date, time, QTimeZone::utc()), now);
}

std::optional<QDateTime> FtpServerTime(QStringView text, const QDateTime& now) {
  static const QRegularExpression kStamp(
      QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(\d{2})(\d{2})(\d{2})(\.\d{1,9})?$)"));
  const auto m = kStamp.match(text.trimmed().toString());
  if (!m.hasMatch()) return std::nullopt;
  const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  // Only the first three fraction digits count, padded to milliseconds: ".5" gives 500 ms,
  // ".123456" gives 123.
  const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                   m.hasCaptured(7) ? int(m.captured(7).mid(1, 3).leftJustified(3, u'0').toInt())
                                    : 0);
  if (!date.isValid() || !time.isValid()) return std::nullopt;
  return Believable(QDateTime(date, time, QTimeZone::utc()), now);
}

QByteArray FtpServerTimeText(const QDateTime& time) {
  const QDateTime utc = time.toUTC();
  // 08:49:37.250 UTC on 6 Nov 1994 gives "19941106084937.250"; at 08:49:37.000 it gives
  // "19941106084937".
  const QString format = utc.time().msec() == 0 ? QStringLiteral("yyyyMMddHHmmss")
                                                 : QStringLiteral("yyyyMMddHHmmss.zzz");
  return utc.toString(format).toLatin1();
}

std::optional<int> RetryAfterSeconds(QByteArrayView text, const QDateTime& now) {
  const QByteArray value = text.toByteArray().trimmed();
  if (value.isEmpty()) return std::nullopt;
  // A text of digits alone is a delay in seconds; anything else is tried as a date.
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    // A number too long to read is a long wait all the same.
    return ok ? int(qMin<qint64>(seconds, std::numeric_limits<int>::max()))
              : std::numeric_limits<int>::max();
  }
  const std::optional<QDateTime> when = HttpServerTime(value, now);
  if (!when) return std::nullopt;
  // A date already past gives 0, and one too far ahead is capped at the largest int.
  return int(qBound<qint64>(0, now.secsTo(*when), qint64(std::numeric_limits<int>::max())));
}

QByteArray HttpDateText(const QDateTime& time) {
  // The C locale keeps English day and month names whatever the user's locale.
  return QLocale::c()
      .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
      .toLatin1();
}

}  // namespace kelvane
