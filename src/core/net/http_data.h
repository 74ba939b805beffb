#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kelvane {

// What the HTTP client hands to its data event.
struct HttpData {
  static constexpr int kBegins = 1;   // a document begins
  static constexpr int kArrived = 3;  // data has arrived
  static constexpr int kFailed = 4;   // the request failed (also an HTTP status of 400 or more)
  static constexpr int kEnded = 5;    // the document has ended

  int state = 0;
  qint64 total = 0;        // the announced size; 0 when not announced
  qint64 transferred = 0;  // bytes that came with this event; their sum is the size
  QByteArray data;         // those bytes
  QString reason;          // with kFailed: why, as a person can act on it

  QString GetData() const { return QString::fromUtf8(data); }
};

}  // namespace kelvane
