#include "platform/instance_channel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "support/qt_gtest_print.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::WaitFor;

class InstanceChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    connect_ = QObject::connect(&channel_, &InstanceChannel::AddressReceived,
                                [this](const QString& address) { received_ << address; });
  }
  void TearDown() override { QObject::disconnect(connect_); }

  QTemporaryDir runtime_;
  QString path_ = runtime_.filePath("kelvane.socket");
  InstanceChannel channel_{path_};
  QStringList received_;
  QMetaObject::Connection connect_;
};

TEST_F(InstanceChannelTest, ASecondStartHandsOverItsAddressOrNothing) {
  ASSERT_TRUE(channel_.Listen());
  EXPECT_TRUE(InstanceChannel::HandOver(path_, "ftp://anna@127.0.0.1/pub/ä"));
  EXPECT_TRUE(InstanceChannel::HandOver(path_, QString()));
  WaitFor([&] { return received_.size() == 2; }, "received_.size() == 2");
  EXPECT_EQ(received_, (QStringList{"ftp://anna@127.0.0.1/pub/ä", ""}));
}

TEST_F(InstanceChannelTest, NoListenerMeansNoHandOverAndAStaleSocketIsReplaced) {
  EXPECT_FALSE(InstanceChannel::HandOver(path_, "http://example.org/"));
  {
    InstanceChannel crashed(path_);
    ASSERT_TRUE(crashed.Listen());
  }
  QFile stale(path_);
  if (!stale.exists()) {  // leave a socket file behind as a killed instance would
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
  }
  EXPECT_TRUE(channel_.Listen());
  EXPECT_TRUE(InstanceChannel::HandOver(path_, "x"));
  WaitFor([&] { return !received_.isEmpty(); }, "!received_.isEmpty()");
}

// Whatever a local stranger sends, memory stays bounded: too long a message is dropped.
TEST_F(InstanceChannelTest, AnOverlongMessageIsDropped) {
  ASSERT_TRUE(channel_.Listen());
  QLocalSocket sender;
  sender.connectToServer(path_);
  ASSERT_TRUE(sender.waitForConnected(3000));
  sender.write(QByteArray(InstanceChannel::kMaxMessage + 4096, 'a'));
  WaitFor([&] { return sender.state() == QLocalSocket::UnconnectedState || !received_.isEmpty(); },
          "sender.state() == QLocalSocket::UnconnectedState || !received_.isEmpty()");
  EXPECT_TRUE(received_.isEmpty());
  EXPECT_TRUE(InstanceChannel::HandOver(path_, "after"));
  WaitFor([&] { return !received_.isEmpty(); }, "!received_.isEmpty()");
  EXPECT_EQ(received_, QStringList{"after"});
}

}  // namespace
}  // namespace kelvane
