/*
 * Turns an FtpClient's signals into a readable, ordered log of short texts. Data events also keep
 * their payloads and add them to one listing text. WaitForFtp spins the event loop until a
 * condition holds and then optionally drains posted events, so the log is complete before a test
 * reads it.
 */
#include "support/ftp_event_log.h"

#include <QTimer>

#include "support/wait_for.h"

namespace kelvane::testing {

// The connections have no context object, so they last as long as the client; the log must
// therefore outlive every signal the client emits.
FtpEventLog::FtpEventLog(FtpClient& client) : client_(client) {
  QObject::connect(&client, &FtpClient::StateChanged, [this] {
    events << QStringLiteral("state ") + client_.StateText();
  });
  QObject::connect(&client, &FtpClient::ProtocolStateChanged, [this] {
    events << QStringLiteral("protocol ") + client_.ProtocolStateText();
  });
  QObject::connect(&client, &FtpClient::Error, [this](int number, const QString& text) {
    events << QStringLiteral("error %1").arg(number);
    last_error = number;
    last_error_text = text;
  });
  QObject::connect(&client, &FtpClient::TransferTypeCompleted,
                   [this] { events << QStringLiteral("type done"); });
  QObject::connect(&client, &FtpClient::DirectoryReply,
                   [this] { events << QStringLiteral("directory"); });
  // One data event adds to all three records: the event text, the data list and the listing.
  QObject::connect(&client, &FtpClient::DataEvent, [this](const FtpTransferData& d) {
    events << QStringLiteral("data %1").arg(d.state);
    data.push_back(d);
    listing += d.GetData();
  });
}

std::vector<int> FtpEventLog::DataStates() const {
  std::vector<int> states;
  for (const FtpTransferData& d : data) states.push_back(d.state);
  return states;
}

QStringList FtpEventLog::Starting(const QString& prefix) const {
  QStringList found;
  for (const QString& event : events) {
    if (event.startsWith(prefix)) found << event;
  }
  return found;
}

bool WaitForFtp(const std::function<bool()>& done, int limit_ms, bool drain) {
  RunEventsUntil(done, limit_ms);
  // Events the client posted before the condition came true go out now, so a
  // test sees them in its log.
  if (drain) DrainEvents();
  // Evaluated again after the drain, so the result reflects any events delivered during it.
  return done();
}

}  // namespace kelvane::testing
