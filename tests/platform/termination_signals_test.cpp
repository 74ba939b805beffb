/*
 * Checks that raising SIGINT, SIGTERM or SIGHUP inside the test process reaches a
 * TerminationSignals object as its SignalReceived signal through the event loop, is kept by
 * Received(), and maps to exit status 128 plus the signal number.
 */
#include "platform/termination_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "support/http_test_server.h"

namespace kelvane {
namespace {

TEST(TerminationSignals, EachSignalReachesTheEventLoop) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    // A fresh object for each signal, so a number left from an earlier round cannot satisfy the
    // checks.
    TerminationSignals termination;
    int received = 0;
    QObject::connect(&termination, &TerminationSignals::SignalReceived,
                     [&received](int number) { received = number; });
    std::raise(signal_number);
    // The signal is delivered through the event loop, so the test spins it for up to five seconds
    // until the slot has run.
    EXPECT_TRUE(testing::WaitFor([&] { return received != 0; }, 5000));
    EXPECT_EQ(received, signal_number);
    EXPECT_EQ(termination.Received(), signal_number);
    EXPECT_EQ(TerminationSignals::ExitStatus(signal_number), 128 + signal_number);
  }
}

}  // namespace
}  // namespace kelvane
