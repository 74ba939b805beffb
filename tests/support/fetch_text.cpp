/*
 * Runs one text or file transfer through a TransferControl and blocks, spinning the event loop,
 * until its finished signal arrives or the time limit passes.
 */
#include "support/fetch_text.h"

#include <QObject>
#include <optional>

#include "core/net/transfer_control.h"
#include "support/wait_for.h"

namespace kelvane::testing {

QString FetchText(TransferControl& control, const QUrl& url, int limit_ms) {
  std::optional<bool> complete;
  const QMetaObject::Connection heard = QObject::connect(
      &control, &TransferControl::TextFinished, [&complete](bool done) { complete = done; });
  control.StartText(url);
  WaitFor([&] { return complete.has_value(); }, "the text of " + url.toString(), limit_ms);
  // Disconnecting before the return keeps a late signal from writing into `complete` once it has
  // gone out of scope.
  QObject::disconnect(heard);
  // A timeout leaves `complete` empty, which counts as failure and gives an empty string; TakeText
  // is only called after a successful end.
  return complete.value_or(false) ? control.TakeText() : QString();
}

bool FetchToFile(TransferControl& control, const QUrl& url, const QString& path, int limit_ms) {
  std::optional<bool> stored;
  const QMetaObject::Connection heard = QObject::connect(
      &control, &TransferControl::FileFinished, [&stored](bool done) { stored = done; });
  control.StartToFile(url, path);
  WaitFor([&] { return stored.has_value(); }, "the file of " + url.toString(), limit_ms);
  QObject::disconnect(heard);
  // As in FetchText, a timeout counts as false.
  return stored.value_or(false);
}

}  // namespace kelvane::testing
