/*
 * Wraps a one-second QTimer named secondsTimer, re-emitting each timeout as Ticked; Start and Stop
 * control it.
 */
#include "core/shell/wait_ticker.h"

namespace kelvane {

WaitTicker::WaitTicker(QObject* parent) : QObject(parent) {
  timer_.setInterval(1000);
  timer_.setObjectName(QStringLiteral("secondsTimer"));
  connect(&timer_, &QTimer::timeout, this, &WaitTicker::Ticked);
}

void WaitTicker::Start() { timer_.start(); }
void WaitTicker::Stop() { timer_.stop(); }

}  // namespace kelvane
