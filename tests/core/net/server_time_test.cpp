// The modification times servers send: what is read, and what is not applied.
#include "core/net/server_time.h"

#include <gtest/gtest.h>

#include <QTimeZone>
#include <limits>

namespace kelvane {
namespace {

// Fixed as "now" for every parse, so the rules about how far ahead a time may be do not depend on
// the real clock.
const QDateTime kNow(QDate(2026, 12, 17), QTime(12, 0, 0), QTimeZone::utc());

// The milliseconds default to zero; only the FTP fraction cases pass them.
QDateTime Utc(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

// The three date forms are accepted, and two-digit years land in the 1900s or 2000s (94 gives
// 1994, 23 gives 2023). The limit on future times sits between 12 hours ahead (23:59:59, accepted)
// and two days ahead (19 Dec, refused). A trailing CR LF with more text is refused as a whole
// rather than cut off.
TEST(ServerTimeTest, HttpDatesInTheirThreeFormsAndWhatIsRefused) {
  const struct {
    const char* text;
    QDateTime expected;  // invalid: nothing applied
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", Utc(1994, 11, 6, 8, 49, 37)},
      {"  Sun, 06 Nov 1994 08:49:37 GMT  ", Utc(1994, 11, 6, 8, 49, 37)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", Utc(1994, 11, 6, 8, 49, 37)},
      {"Monday, 06-Nov-23 08:49:37 GMT", Utc(2023, 11, 6, 8, 49, 37)},
      {"Sun Nov  6 08:49:37 1994", Utc(1994, 11, 6, 8, 49, 37)},
      {"Thu, 17 Dec 2026 23:59:59 GMT", Utc(2026, 12, 17, 23, 59, 59)},  // within a day ahead
      {"Sat, 19 Dec 2026 12:00:01 GMT", {}},  // more than a day ahead
      {"Fri, 01 Jan 2100 00:00:00 GMT", {}},
      {"", {}},
      {"yesterday", {}},
      {"Sun, 06 Nov 1994 08:49:37 CET", {}},  // HTTP dates are in GMT only
      {"Sun, 31 Feb 1994 08:49:37 GMT", {}},
      {"Sun, 06 Foo 1994 08:49:37 GMT", {}},
      {"Sun, 06 Nov 1994 25:49:37 GMT", {}},
      {"Sun, 06 Nov 1994 08:49:37 GMT\r\nX-Evil: 1", {}},
      {"1994-11-06T08:49:37Z", {}},
  };
  for (const auto& c : cases) {
    const std::optional<QDateTime> got = HttpServerTime(c.text, kNow);
    SCOPED_TRACE(c.text);
    // Presence is asserted before the value, so *got is only read when a time was expected.
    ASSERT_EQ(got.has_value(), c.expected.isValid());
    if (got) {
      EXPECT_EQ(*got, c.expected);
    }
  }
}

// The main part must be exactly 14 digits; 13 or 15 are refused. A fraction becomes milliseconds:
// ".5" gives 500 and ".123456" gives 123. A dot with no digits after it is refused. 20261218115959
// is one second short of a day after kNow and is accepted, while 20261218120001 is refused.
TEST(ServerTimeTest, FtpTimesWithAndWithoutFractionsAndWhatIsRefused) {
  const struct {
    const char* text;
    QDateTime expected;
  } cases[] = {
      {"20210304050607", Utc(2021, 3, 4, 5, 6, 7)},
      {"20210304050607.5", Utc(2021, 3, 4, 5, 6, 7, 500)},
      {"20210304050607.123456", Utc(2021, 3, 4, 5, 6, 7, 123)},
      {" 20210304050607 ", Utc(2021, 3, 4, 5, 6, 7)},
      {"20261218115959", Utc(2026, 12, 18, 11, 59, 59)},  // within a day ahead
      {"20261218120001", {}},
      {"99991231235959", {}},
      {"2021030405060", {}},
      {"202103040506070", {}},
      {"20211304050607", {}},
      {"20210304250607", {}},
      {"2021-03-04 05:06:07", {}},
      {"20210304050607.", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const std::optional<QDateTime> got = FtpServerTime(QString::fromLatin1(c.text), kNow);
    SCOPED_TRACE(c.text);
    ASSERT_EQ(got.has_value(), c.expected.isValid());
    if (got) {
      EXPECT_EQ(*got, c.expected);
    }
  }
}

// The value is either seconds or a date. A number too large for int is clamped to its maximum. A
// date is turned into seconds from kNow, so 12:00:30 gives 30 and a past date gives 0. Negative or
// fractional numbers are refused.
TEST(ServerTimeTest, RetryAfterInSecondsOrAsADate) {
  const struct {
    const char* text;
    int expected;  // -1: nothing read
  } cases[] = {
      {"120", 120},
      {" 5 ", 5},
      {"0", 0},
      {"99999999999999999999999", std::numeric_limits<int>::max()},
      {"Thu, 17 Dec 2026 12:00:30 GMT", 30},
      {"Thu, 17 Dec 2026 11:00:00 GMT", 0},  // a date past: at once
      {"-5", -1},
      {"1.5", -1},
      {"soon", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // value_or(-1) folds "nothing read" into the expected int column.
    EXPECT_EQ(RetryAfterSeconds(c.text, kNow).value_or(-1), c.expected);
  }
}

}  // namespace
}  // namespace kelvane
