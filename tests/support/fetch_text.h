#pragma once

#include <QString>
#include <QUrl>

namespace kelvane {
class TransferControl;
}

namespace kelvane::testing {

// Fetches `url` as text through `control` and waits for the end (at most
// `limit_ms`): the document, or empty after a failure or a cancel.
QString FetchText(TransferControl& control, const QUrl& url, int limit_ms = 60000);

// Streams `url` into the file at `path` through `control` and waits for the
// end (at most `limit_ms`): true when the whole body was stored.
bool FetchToFile(TransferControl& control, const QUrl& url, const QString& path,
                 int limit_ms = 60000);

}  // namespace kelvane::testing
