// A failed try that another might mend is made again after a growing wait,
// continuing what the failed try stored; a final failure is reported at once.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>

#include "core/run/progress_line.h"
#include "platform/retrieval/retrieval_rig.h"
#include "support/fetch_text.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::EndedItem;
using testing::FileBytes;
using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::PatternBytes;
using testing::RetrievalRig;
using testing::WaitFor;

class RetryRetrievalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    QObject::connect(&rig_.status, &StatusModel::StatusChanged,
                     [this](int panel, const QString& text) {
                       if (panel == 1 && text.startsWith("Trying again")) retries_ << text;
                       if (panel == 1 && text.startsWith("Resumed")) resumed_ << text;
                     });
  }

  QString Address(const QString& path) const { return server_.Url(path).toString(); }
  // The Range header of each request to the ranged routes so far ("-" for none).
  QStringList RangesAsked() {
    NetworkTransferControl control;
    return testing::FetchText(control, server_.Url("/ranges")).split('\n', Qt::SkipEmptyParts);
  }

  HttpTestServer server_;
  RetrievalRig rig_;
  QStringList retries_;  // "Trying again ..." texts of the status line, in order
  QStringList resumed_;
};

// What the web server answers decides whether, how often and after how long
// the item is tried again; the last try's words are the failure's.
TEST_F(RetryRetrievalTest, TheServersAnswerDecidesWhetherAndWhenTheItemIsTriedAgain) {
  const QString k503 = "HTTP 503 Service Unavailable";
  const struct {
    const char* path;
    int retries;
    Outcome outcome;
    QStringList announced;  // the "Trying again" texts, in order
    const char* reason;     // of a failure
  } cases[] = {
      {"/failing/2/503/5000", 3, Outcome::Done,
       {"Trying again in 1 s: " + k503, "Trying again in 2 s: " + k503}, ""},
      {"/failing/9/503/5001", 3, Outcome::Failed,
       {"Trying again in 1 s: " + k503, "Trying again in 2 s: " + k503,
        "Trying again in 4 s: " + k503},
       "HTTP 503 Service Unavailable"},
      {"/failing/1/500/5002", 0, Outcome::Failed, {}, "HTTP 500 Internal Server Error"},
      {"/failing/1/404/5003", 3, Outcome::Failed, {}, "HTTP 404 Not Found"},
      {"/failing/1/403/5004", 3, Outcome::Failed, {}, "HTTP 403 Forbidden"},
      {"/failing/1/429/7/5005", 3, Outcome::Done,
       {"Trying again in 7 s: HTTP 429 Too Many Requests"}, ""},
      {"/failing/1/503/3600/5006", 3, Outcome::Done, {"Trying again in 60 s: " + k503}, ""},
      {"/failing/1/408/5007", 3, Outcome::Done, {"Trying again in 1 s: HTTP 408 Request Timeout"},
       ""},
      {"/failing/3/502/5008", 3, Outcome::Done,
       {"Trying again in 1 s: HTTP 502 Bad Gateway", "Trying again in 2 s: HTTP 502 Bad Gateway",
        "Trying again in 4 s: HTTP 502 Bad Gateway"},
       ""},
      {"/failing/1/504/5009", 1, Outcome::Done,
       {"Trying again in 1 s: HTTP 504 Gateway Timeout"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    retries_.clear();
    rig_.user_settings.retries = c.retries;
    const EndedItem ended = rig_.RetrieveOne(Address(c.path));
    EXPECT_EQ(ended.outcome, c.outcome) << ended.reason.toStdString();
    EXPECT_EQ(retries_, c.announced);
    const QString name = QString(c.path).section('/', -1);
    if (c.outcome == Outcome::Done) {
      EXPECT_EQ(ended.name, name);
      EXPECT_EQ(FileBytes(rig_.user_settings.destination + name), PatternBytes(name.toInt()));
    } else {
      EXPECT_EQ(ended.cause, c.reason);
    }
  }
  EXPECT_EQ(rig_.StoredNames(), (QStringList{"5000", "5005", "5006", "5007", "5008", "5009"}));
}

// A connection dropped mid-body: the next try asks for the rest only, and the
// file is whole, under its one name.
TEST_F(RetryRetrievalTest, ADroppedBodyIsContinuedWhereItStopped) {
  constexpr qint64 kSize = 300000;
  const EndedItem ended = rig_.RetrieveOne(Address("/ranged/drop-once/300000"));
  ASSERT_EQ(ended.outcome, Outcome::Done) << ended.reason.toStdString();
  EXPECT_EQ(ended.name, "300000");
  EXPECT_EQ(rig_.StoredNames(), QStringList{"300000"});
  EXPECT_EQ(FileBytes(rig_.user_settings.destination + "300000"), PatternBytes(kSize));
  EXPECT_EQ(RangesAsked(), (QStringList{"-", QStringLiteral("bytes=%1-").arg(kSize / 2)}));
  ASSERT_EQ(retries_.size(), 1);
  EXPECT_TRUE(retries_[0].startsWith("Trying again in 1 s: ")) << retries_[0].toStdString();
  EXPECT_EQ(resumed_, QStringList{"Resumed at " + ByteCountText(kSize / 2)});
}

// Stop while an item waits for its next try: the batch ends at once, stopped,
// and the item is reported stopped, not failed.
TEST_F(RetryRetrievalTest, StopEndsAWaitingRetryAtOnce) {
  rig_.batch.SetRetrySecondMs(60000);
  QList<RetrievalItem> items{RetrievalItem{Address("/failing/1/503/5100")}};
  rig_.ended.clear();
  ASSERT_TRUE(rig_.queue.Retrieve(items));
  WaitFor([this] { return !retries_.isEmpty(); }, "the item to wait for its next try", 10000);
  QElapsedTimer clock;
  clock.start();
  rig_.Stop();
  rig_.WaitForBatch();
  ASSERT_EQ(rig_.ended.size(), 1);
  EXPECT_EQ(rig_.ended[0].outcome, Outcome::Stopped);
  EXPECT_TRUE(rig_.StoredNames().isEmpty());
  ASSERT_FALSE(rig_.batch_results.isEmpty());
  EXPECT_TRUE(rig_.batch_results.last().IsStopped());
  EXPECT_LT(clock.elapsed(), 5000);
}

// FTP: a refusal that a later try may not meet (451) is tried again on the
// server, a final one (550) is not.
TEST_F(RetryRetrievalTest, FtpRepliesDecideWhetherTheItemIsTriedAgain) {
  const struct {
    const char* label;
    const char* retr;  // the RETR replies, one pair per try
    Outcome outcome;
    int retr_sent;
    QStringList announced;
  } cases[] = {
      {"451 then served", R"([["451 Local error in processing.", ""], ["150 Opening.", "226 Done."]])",
       Outcome::Done, 2, {"Trying again in 1 s: 451 Local error in processing."}},
      {"550", R"([["550 No such file.", ""]])", Outcome::Failed, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    retries_.clear();
    FtpTestServer ftp;
    QString error;
    ASSERT_TRUE(ftp.StartScripted(QByteArray(R"({
      "replies": {"USER": "331 Password please.", "PASS": "230 Logged in.", "TYPE": "200 OK.",
                  "SIZE": "213 4000", "RETR": )") + c.retr + R"(},
      "data": {"RETR": ")" + QByteArray(4000, 'x') + R"("}})",
                                  &error))
        << error.toStdString();
    const EndedItem ended =
        rig_.RetrieveOne(QStringLiteral("ftp://u:p@127.0.0.1:%1/a.bin").arg(ftp.Port()));
    EXPECT_EQ(ended.outcome, c.outcome) << ended.reason.toStdString();
    EXPECT_EQ(ftp.ReceivedCommands().filter(QRegularExpression("^RETR ")).size(), c.retr_sent);
    EXPECT_EQ(retries_, c.announced);
  }
  EXPECT_EQ(rig_.StoredNames(), QStringList{"a.bin"});
  EXPECT_EQ(rig_.Stored("a.bin"), QByteArray(4000, 'x'));
}

}  // namespace
}  // namespace kelvane
