#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace kelvane {

// A 206 answer's "Content-Range: bytes FIRST-LAST/WHOLE" (WHOLE may be "*").
struct ContentRange {
  qint64 first = 0;
  qint64 last = 0;
  qint64 whole = -1;  // -1 for "*"
};

// The range, when the value is well formed and consistent (FIRST <= LAST <
// WHOLE); nullopt otherwise.
std::optional<ContentRange> ParseContentRange(const QByteArray& value);

}  // namespace kelvane
