// A "file:///" row through the retrieval batch: copied in slices into the
// destination as a download would be, under a name that never overwrites.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/lists/workspace.h"
#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/net/transfer_control.h"
#include "core/retrieval/parallel_retrieval.h"
#include "core/retrieval/preview_state.h"
#include "core/retrieval/retrieval_queue.h"
#include "core/run/command_state.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::WaitFor;

class LocalFileJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(source_.isValid() && dest_.isValid());
    user_settings_.destination = dest_.path() + u'/';
    QObject::connect(&queue_, &RetrievalQueue::ItemEnded,
                     [this](int, const QString&, const OperationResult& r) { results_ << r; });
  }
  QString Address(const QString& name) const { return "file://" + source_.filePath(name); }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile file(user_settings_.destination + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  OperationResult Retrieve(const QString& address) {
    results_.clear();
    EXPECT_TRUE(queue_.Retrieve({RetrievalItem{address}}));
    WaitFor([this] { return !queue_.Running(); }, "the local copy");
    return results_.isEmpty() ? OperationResult::Stopped() : results_.last();
  }

  QTemporaryDir source_;
  QTemporaryDir dest_;
  Operations operations_;
  UserSettings user_settings_;
  StatusModel status_;
  CommandState buttons_;
  testing::ScriptedPrompter prompter_;
  testing::MemorySettingsStore store_;
  Workspace workspace_;
  PreviewState preview_{user_settings_, store_};
  // Neither is used by a local file.
  FtpSessionPool sessions_{[] { return std::unique_ptr<FtpClient>(); }};
  ParallelRetrieval batch_{{operations_, user_settings_, status_, workspace_.ftp_credentials,
                            sessions_,
                            [] { return std::unique_ptr<TransferControl>(); }}};
  RetrievalQueue queue_{{user_settings_, status_, buttons_, prompter_, workspace_, preview_,
                         batch_}};
  QList<OperationResult> results_;
};

TEST_F(LocalFileJobTest, CopiesUnderANameThatNeverOverwrites) {
  Write(source_.filePath("pic.gif"), "picture");
  Write(user_settings_.destination + "pic.gif", "already here");
  const OperationResult result = Retrieve(Address("pic.gif"));
  EXPECT_TRUE(result.IsDone());
  EXPECT_EQ(result.item, "pic_copy1.gif");
  EXPECT_EQ(Read("pic_copy1.gif"), "picture");
  EXPECT_EQ(Read("pic.gif"), "already here");
  EXPECT_EQ(status_.Status(1), "Done");
}

TEST_F(LocalFileJobTest, AFailureSaysWhyAndLeavesNothing) {
  ASSERT_TRUE(QDir(source_.path()).mkdir("folder"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.gif", "No such file or directory"}, {"folder", "a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Retrieve(Address(c.name)).IsFailed());
    EXPECT_EQ(status_.Status(1), QString("Error retrieving file: %1").arg(c.reason));
    EXPECT_TRUE(QDir(dest_.path()).isEmpty());
  }
}

// A file of several slices arrives whole; a stop between slices leaves
// neither the staged part nor the file.
TEST_F(LocalFileJobTest, ALargeFileGoesInSlicesAndAStopLeavesNothing) {
  QByteArray bytes(5 * 1024 * 1024 + 3, Qt::Uninitialized);
  for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31 + i / 4099);
  Write(source_.filePath("big.bin"), bytes);
  QList<qint64> steps;
  QObject::connect(&status_, &StatusModel::TransferAdvanced,
                   [&steps](qint64 done, qint64) { steps << done; });
  EXPECT_TRUE(Retrieve(Address("big.bin")).IsDone());
  EXPECT_TRUE(Read("big.bin") == bytes);
  EXPECT_GT(steps.size(), 2);

  QObject::connect(&status_, &StatusModel::TransferAdvanced, [this](qint64 done, qint64) {
    if (done > 0) operations_.RequestStop();
  });
  EXPECT_TRUE(Retrieve(Address("big.bin")).IsStopped());
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files), QStringList{"big.bin"});
}

}  // namespace
}  // namespace kelvane
