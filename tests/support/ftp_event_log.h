#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/net/ftp_client.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {

// Records what an FTP client reports, in order, as short texts:
// "state Connected", "protocol Transaction", "error 530", "type done",
// "directory", "data 1", "data 3", "data 5".
class FtpEventLog {
 public:
  explicit FtpEventLog(FtpClient& client);

  QStringList events;
  std::vector<FtpTransferData> data;  // every data event
  QString listing;                    // the text of all data events
  int last_error = 0;
  QString last_error_text;

  bool Has(const QString& event) const { return events.contains(event); }
  // The data event states in order, e.g. {1, 3, 3, 5}.
  std::vector<int> DataStates() const;
  // Events that begin with `prefix`.
  QStringList Starting(const QString& prefix) const;

 private:
  FtpClient& client_;
};

// Lets the event loop run until `done` holds or `limit_ms` has passed; true when
// `done` held. The limit only keeps a broken test from hanging. With `drain`,
// events already posted go out before it returns.
bool WaitForFtp(const std::function<bool()>& done, int limit_ms = 20000, bool drain = true);

}  // namespace kelvane::testing
