/*
 * Counts the bytes reported through Count over repeating timer windows, and emits TooSlow when a
 * window closes with fewer than kLeastBytes. The window length is read from the environment at
 * construction; SetWindowSeconds takes effect at the next Start.
 */
#include "core/net/slow_transfer_watch.h"

namespace kelvane {
namespace {

int WindowSecondsFromEnvironment() {
  bool ok = false;
  const int seconds = qEnvironmentVariableIntValue("KELVANE_SLOW_TRANSFER_SECONDS", &ok);
  // A missing, unparsable, zero or negative value falls back to kWindowSeconds.
  return ok && seconds > 0 ? seconds : SlowTransferWatch::kWindowSeconds;
}

}  // namespace

SlowTransferWatch::SlowTransferWatch(QObject* parent)
    : QObject(parent), window_seconds_(WindowSecondsFromEnvironment()) {
  connect(&timer_, &QTimer::timeout, this, &SlowTransferWatch::OnWindowEnd);
}

void SlowTransferWatch::Start() {
  counted_ = 0;
  timer_.start(window_seconds_ * 1000);
}

void SlowTransferWatch::Stop() { timer_.stop(); }

QString SlowTransferWatch::Reason() const {
  return QStringLiteral("the server sent less than 1 KiB in %1 s").arg(window_seconds_);
}

void SlowTransferWatch::OnWindowEnd() {
  if (counted_ >= kLeastBytes) {
    counted_ = 0;
    return;  // the repeating timer opens the next window
  }
  timer_.stop();
  emit TooSlow();
}

}  // namespace kelvane
