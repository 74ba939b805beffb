// Retrieval from web servers that want a login (HTTP 401): Basic and Digest,
// asked once per server and realm in the password box, and refused.
#include <gtest/gtest.h>

#include "platform/retrieval/retrieval_rig.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::EndedItem;
using testing::HttpTestServer;
using testing::RetrievalRig;
using testing::ScriptedPrompter;

const LoginAnswer kRightLogin{Login{"alice", "s3cret"}, true};

class HttpLoginRetrievalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    server_->Start(&start_error_);
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override { ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString(); }

  static QString Address(const QString& path) { return server_->Url(path).toString(); }
  static QString Server() { return server_->Url("/").authority(); }
  static QStringList LoginBoxes(const ScriptedPrompter& prompter) {
    QStringList asked;
    for (const auto& box : prompter.AskedBoxes())
      if (box.kind == ScriptedPrompter::Kind::Login) asked << box.text;
    return asked;
  }
  // Nothing the run shows or keeps holds the password.
  static void ExpectNoPassword(const RetrievalRig& rig, const QString& password) {
    for (const EndedItem& item : rig.ended) {
      EXPECT_FALSE(item.name.contains(password));
      EXPECT_FALSE(item.reason.contains(password)) << item.reason.toStdString();
    }
    for (const QString& row : rig.ListedFiles()) EXPECT_FALSE(row.contains(password));
    for (const QString& text : rig.prompter.AskedTexts()) EXPECT_FALSE(text.contains(password));
    EXPECT_FALSE(rig.status.Status(1).contains(password));
  }

  static HttpTestServer* server_;
  static QString start_error_;
};

HttpTestServer* HttpLoginRetrievalTest::server_ = nullptr;
QString HttpLoginRetrievalTest::start_error_;

// Three items at once behind one login: one box, whose answer all three wait for.
TEST_F(HttpLoginRetrievalTest, BasicAndDigestAskOncePerServerAndRealmForAWholeBatch) {
  const struct {
    QString route;
    QString realm;
  } cases[] = {
      {"/basic/", "basic area"},
      {"/digest/MD5/", "digest area"},
      {"/digest/SHA-256/", "digest area"},
      {"/digest/stale/", "digest area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route.toStdString());
    RetrievalRig rig;
    rig.prompter.SetLoginBoxOpenMs(400);
    rig.prompter.QueueLogin(kRightLogin);
    const QList<EndedItem> ended = rig.RetrieveAll(
        {Address(c.route + "a.bin"), Address(c.route + "b.bin"), Address(c.route + "c.bin")}, 3);
    ASSERT_EQ(ended.size(), 3);
    for (const EndedItem& item : ended)
      EXPECT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
    EXPECT_EQ(rig.Stored("a.bin"), "granted a.bin");
    EXPECT_EQ(rig.Stored("c.bin"), "granted c.bin");
    EXPECT_EQ(LoginBoxes(rig.prompter), QStringList{Server() + " \"" + c.realm + "\" "});
    // Known for the session: the next batch does not ask; forgotten, it asks again.
    EXPECT_EQ(rig.RetrieveOne(Address(c.route + "d.bin")).outcome, Outcome::Done);
    EXPECT_EQ(LoginBoxes(rig.prompter).size(), 1);
    rig.logins.Forget();
    rig.prompter.QueueLogin(kRightLogin);
    EXPECT_EQ(rig.RetrieveOne(Address(c.route + "e.bin")).outcome, Outcome::Done);
    EXPECT_EQ(LoginBoxes(rig.prompter).size(), 2);
    ExpectNoPassword(rig, "s3cret");
  }
}

// A wrong login asks again; a cancelled box fails the item with why, and
// never with the password typed.
TEST_F(HttpLoginRetrievalTest, ARefusedLoginAsksAgainAndACancelledBoxFailsTheItem) {
  for (const QString route : {"/basic/", "/digest/SHA-256/"}) {
    SCOPED_TRACE(route.toStdString());
    RetrievalRig rig;
    rig.prompter.QueueLogin(LoginAnswer{Login{"alice", "wrong-pw"}, true});
    rig.prompter.QueueLogin(std::nullopt);
    const EndedItem failed = rig.RetrieveOne(Address(route + "x.bin"));
    EXPECT_EQ(failed.outcome, Outcome::Failed);
    EXPECT_EQ(failed.cause, "password needed for " + Server());
    EXPECT_EQ(LoginBoxes(rig.prompter).size(), 2);
    EXPECT_TRUE(rig.StoredNames().isEmpty());
    ExpectNoPassword(rig, "wrong-pw");
    // Not remembered: asked again by the next item, and then right.
    rig.prompter.QueueLogin(LoginAnswer{kRightLogin.login, false});
    EXPECT_EQ(rig.RetrieveOne(Address(route + "y.bin")).outcome, Outcome::Done);
    rig.prompter.QueueLogin(kRightLogin);
    EXPECT_EQ(rig.RetrieveOne(Address(route + "z.bin")).outcome, Outcome::Done);
    EXPECT_EQ(LoginBoxes(rig.prompter).size(), 4);
  }
}

// The user of the address is the box's default, and a login the address
// holds is tried before any box.
TEST_F(HttpLoginRetrievalTest, TheAddressesLoginIsTriedFirstAndItsUserIsOffered) {
  RetrievalRig rig;
  QUrl with_login = server_->Url("/digest/MD5/in-address.bin");
  with_login.setUserName("alice");
  with_login.setPassword("s3cret");
  EXPECT_EQ(rig.RetrieveOne(with_login.toString()).outcome, Outcome::Done);
  EXPECT_TRUE(LoginBoxes(rig.prompter).isEmpty());

  QUrl with_user = server_->Url("/basic/user-only.bin");
  with_user.setUserName("alice");
  rig.prompter.QueueLogin(kRightLogin);
  EXPECT_EQ(rig.RetrieveOne(with_user.toString()).outcome, Outcome::Done);
  EXPECT_EQ(LoginBoxes(rig.prompter), QStringList{Server() + " \"basic area\" alice"});
}

}  // namespace
}  // namespace kelvane
