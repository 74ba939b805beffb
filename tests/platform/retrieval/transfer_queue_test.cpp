// The transfer queue's rows follow a scripted batch against the web test
// server: each item's states in order, a failed row retried in its place, and
// a stop or a pause in the middle, the pause resumed from the staged file.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHash>

#include "core/retrieval/transfer_queue_model.h"
#include "platform/retrieval/retrieval_rig.h"
#include "support/fetch_text.h"
#include "support/file_bytes.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::FileBytes;
using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::PatternBytes;
using testing::RetrievalRig;
using State = TransferState;

class TransferQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    QObject::connect(&Model(), &TransferQueueModel::StateChanged,
                     [this](int row, State state) { states_[row] << state; });
  }

  TransferQueueModel& Model() { return rig_.queue.Transfers(); }
  QString Address(const QString& path) const { return server_.Url(path).toString(); }
  // Starts a batch of `paths` and waits for its end.
  void RetrieveAll(const QStringList& paths) {
    QList<RetrievalItem> items;
    for (const QString& path : paths) items << RetrievalItem{Address(path)};
    ASSERT_TRUE(rig_.queue.Retrieve(items));
    rig_.WaitForBatch();
  }
  QStringList RangesAsked() {
    NetworkTransferControl control;
    return testing::FetchText(control, server_.Url("/ranges")).split('\n', Qt::SkipEmptyParts);
  }

  HttpTestServer server_;
  RetrievalRig rig_;
  QHash<int, QList<State>> states_;  // each row's states, in the order they came
};

// One item tried again after a 503, one refused for good, one plain: each row
// goes through its own states, and the failed row, retried from the queue,
// comes to done in its place.
TEST_F(TransferQueueTest, EachRowFollowsItsItemAndARetriedRowEndsInItsPlace) {
  rig_.user_settings.retries = 1;
  rig_.batch.SetRetrySecondMs(10);
  RetrieveAll({"/failing/1/503/6000", "/failing/1/404/6001", "/large/5000"});

  ASSERT_EQ(Model().rowCount(), 3);
  EXPECT_EQ(states_[0],
            (QList<State>{State::Running, State::Waiting, State::Running, State::Done}));
  EXPECT_EQ(states_[1], (QList<State>{State::Running, State::Failed}));
  EXPECT_EQ(states_[2], (QList<State>{State::Running, State::Done}));
  EXPECT_EQ(Model().ReasonOf(1), "HTTP 404 Not Found");
  EXPECT_EQ(Model().index(1, TransferQueueModel::State).data().toString(),
            "failed: HTTP 404 Not Found");
  EXPECT_EQ(Model().index(0, TransferQueueModel::Host).data().toString(), "127.0.0.1");
  EXPECT_EQ(Model().PathOf(2), rig_.user_settings.destination + "5000");
  EXPECT_EQ(Model().index(2, TransferQueueModel::Progress).data(TransferQueueModel::PercentRole),
            100);
  EXPECT_FALSE(Model().CanRetry(0));

  states_.clear();
  rig_.user_settings.retries = 0;
  ASSERT_TRUE(rig_.queue.RetryRows({0, 1}));  // the done row is not taken again
  rig_.WaitForBatch();

  EXPECT_EQ(Model().rowCount(), 3);
  EXPECT_EQ(states_.keys(), QList<int>{1});
  EXPECT_EQ(states_[1], (QList<State>{State::Waiting, State::Running, State::Done}));
  EXPECT_EQ(Model().ReasonOf(1), "");
  EXPECT_EQ(FileBytes(Model().PathOf(1)), PatternBytes(6001));
}

// Retry Failed takes the failed items again in the queue's rows, not in new ones.
TEST_F(TransferQueueTest, RetryFailedFillsTheFailedRows) {
  RetrieveAll({"/large/100", "/failing/1/404/6100", "/failing/1/404/6101"});
  ASSERT_EQ(Model().rowCount(), 3);
  ASSERT_TRUE(rig_.queue.RetryFailed());
  rig_.WaitForBatch();
  EXPECT_EQ(Model().rowCount(), 3);
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Model().StateOf(row), State::Done) << row;
}

// A stop ends the running row stopped and the one not begun with it; a pause
// leaves both paused, and Resume continues the staged file where it stood.
TEST_F(TransferQueueTest, StopAndPauseEndTheirRowsAndResumeContinuesTheStagedFile) {
  const struct {
    const char* name;
    bool pause;
    const char* path;
  } cases[] = {{"stop", false, "/ranged/ok/300000"}, {"pause", true, "/ranged/ok/300001"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    states_.clear();
    const int first = Model().rowCount();
    // Once bytes of the first item arrive, the batch is stopped or paused.
    QMetaObject::Connection halt = QObject::connect(
        &rig_.batch, &ParallelRetrieval::ItemProgress, [&](int index, qint64 done, qint64) {
          if (index != 0 || done == 0 || rig_.operations.StopRequested()) return;
          if (c.pause) {
            rig_.queue.Pause();
          } else {
            rig_.Stop();
          }
        });
    RetrieveAll({c.path, "/large/700"});
    QObject::disconnect(halt);

    const State halted = c.pause ? State::Paused : State::Stopped;
    EXPECT_EQ(states_[first], (QList<State>{State::Running, halted}));
    EXPECT_EQ(states_[first + 1], QList<State>{halted});
    EXPECT_EQ(rig_.queue.HasPaused(), c.pause);
  }

  // The pause's rows go on in the same rows, the first from its staged part.
  const int paused = Model().rowCount() - 2;
  EXPECT_EQ(Model().PausedRows(), (QList<int>{paused, paused + 1}));
  const qint64 staged = QFileInfo(rig_.user_settings.destination + "300001.part").size();
  ASSERT_GT(staged, 0);
  states_.clear();
  ASSERT_TRUE(rig_.queue.ResumePaused());
  rig_.WaitForBatch();

  EXPECT_EQ(states_[paused],
            (QList<State>{State::Waiting, State::Running, State::Resumed, State::Done}));
  EXPECT_EQ(states_[paused + 1], (QList<State>{State::Waiting, State::Running, State::Done}));
  EXPECT_EQ(FileBytes(Model().PathOf(paused)), PatternBytes(300001));
  EXPECT_EQ(RangesAsked().last(), QStringLiteral("bytes=%1-").arg(staged));
  EXPECT_FALSE(rig_.queue.HasPaused());
  EXPECT_EQ(Model().rowCount(), 4);
}

// Paused in the middle of a file over FTP, the batch resumes from the staged
// part: the server is asked to restart where the part ends, and the stored
// file is the server's, byte for byte.
TEST_F(TransferQueueTest, PauseOverFtpResumesWithRestAndStoresTheFileExactly) {
  constexpr qint64 kSize = 16 * 1024 * 1024;
  QTemporaryDir tree;
  ASSERT_TRUE(tree.isValid());
  const QByteArray bytes = PatternBytes(kSize);
  {
    QFile file(tree.filePath("big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), kSize);
  }
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ftp.StartPyftpdlib(tree.path(), &error)) << error.toStdString();
  const QString address = QStringLiteral("ftp://127.0.0.1:%1/big.bin").arg(ftp.Port());

  QMetaObject::Connection pause = QObject::connect(
      &rig_.batch, &ParallelRetrieval::ItemProgress, [this](int index, qint64 done, qint64) {
        if (index == 0 && done > 0 && !rig_.operations.StopRequested()) rig_.queue.Pause();
      });
  ASSERT_TRUE(rig_.queue.Retrieve({RetrievalItem{address}}));
  rig_.WaitForBatch();
  QObject::disconnect(pause);
  ASSERT_EQ(Model().StateOf(0), State::Paused);
  const qint64 staged = QFileInfo(rig_.user_settings.destination + "big.bin.part").size();
  ASSERT_GT(staged, 0);
  ASSERT_LT(staged, kSize);

  states_.clear();
  ASSERT_TRUE(rig_.queue.ResumePaused());
  rig_.WaitForBatch();
  EXPECT_EQ(states_[0], (QList<State>{State::Waiting, State::Running, State::Resumed, State::Done}));
  EXPECT_TRUE(FileBytes(Model().PathOf(0)) == bytes);
  EXPECT_TRUE(ftp.ReceivedCommands().contains(QStringLiteral("REST %1").arg(staged)))
      << ftp.ReceivedCommands().join(" | ").toStdString();
  EXPECT_FALSE(rig_.queue.HasPaused());
}

}  // namespace
}  // namespace kelvane
