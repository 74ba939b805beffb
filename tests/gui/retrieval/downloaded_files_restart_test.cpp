// Files Downloaded keeps its rows from one run of the window to the next.
#include <QLabel>
#include <QListView>

#include "core/lists/row_list.h"
#include "gui/gui_fixture.h"
#include "support/http_test_server.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class DownloadedFilesRestartTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    ASSERT_TRUE(dest_.isValid());
    SeedUsedBefore();
    Seed("DestDir", dest_.path() + u'/');
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    if (window_) window_->close();
    GuiFixture::TearDown();
  }
  QStringList ShownFiles() const {
    QStringList rows;
    const QAbstractItemModel* model = window_->FilesView()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      rows << index.data().toString() + " @ " + index.data(RowList::SecondTextRole).toString();
    }
    return rows;
  }

  HttpTestServer server_;
  QTemporaryDir dest_;
};

// Two files retrieved, one removed from the list: after a restart the list
// shows the other, with its full path, and its header counts it.
TEST_F(DownloadedFilesRestartTest, TheRowsOfTheLastRunComeBack) {
  ASSERT_TRUE(engine_->queue.Retrieve({RetrievalItem{server_.Url("/large/300").toString()},
                                       RetrievalItem{server_.Url("/large/301").toString()}}));
  WaitFor([this] { return !engine_->queue.Running(); }, "the retrieval batch to end", 60000);
  const QString dest = dest_.path() + u'/';
  ASSERT_EQ(ShownFiles().size(), 2);
  engine_->workspace.files_list.Remove(engine_->workspace.files_list.Find("300"));
  ASSERT_TRUE(Close());

  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownFiles(), QStringList{"301 @ " + dest + "301"});
  EXPECT_EQ(Find<QLabel>("files_header")->text(), "  Files Downloaded (1)");
}

}  // namespace
}  // namespace kelvane::testing
