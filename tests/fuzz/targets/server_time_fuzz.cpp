// The times and waits servers send (Last-Modified, MDTM, Retry-After), on
// any text: a time read is never more than a day ahead, a wait never negative.
#include <QTimeZone>

#include "core/net/server_time.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  const QByteArray bytes = input.RestBytes();
  const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), QTimeZone::utc());
  const QDateTime latest = now.addDays(1);
  if (const auto web = kelvane::HttpServerTime(bytes, now)) FUZZ_CHECK(*web <= latest);
  if (const auto ftp = kelvane::FtpServerTime(QString::fromLatin1(bytes), now))
    FUZZ_CHECK(*ftp <= latest);
  if (const auto wait = kelvane::RetryAfterSeconds(bytes, now)) FUZZ_CHECK(*wait >= 0);
  return 0;
}
