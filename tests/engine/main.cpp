#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // A second of the waits between a retrieval's tries lasts a millisecond here,
  // and in the kelvane-cli runs the tests start: the tests read the announced seconds.
  qputenv("KELVANE_RETRY_SECOND_MS", "1");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
