// The transfer queue pane in the real main window, offscreen, and the tray
// icon's menu and notice.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QTableView>

#include "core/retrieval/transfer_queue_model.h"
#include "gui/gui_fixture.h"
#include "gui/tray_binding.h"
#include "support/http_test_server.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class TransferQueuePaneTest : public GuiFixture {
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

  QString Address(const char* path) const { return server_.Url(path).toString(); }
  void Retrieve(const QStringList& paths) {
    QList<RetrievalItem> items;
    for (const QString& path : paths) items << RetrievalItem{server_.Url(path).toString()};
    ASSERT_TRUE(engine_->queue.Retrieve(items));
    WaitFor([this] { return !engine_->queue.Running(); }, "the retrieval batch to end", 60000);
    DrainEvents();
  }
  QTableView* Queue() { return Find<QTableView>("transfer_queue"); }
  void SelectRow(int row) {
    Queue()->selectionModel()->clearSelection();
    Queue()->selectRow(row);
  }
  QAction* Action(const char* name) { return Find<QAction>(name); }

  HttpTestServer server_;
  QTemporaryDir dest_;
};

// The Window menu shows the pane beside the downloaded files, and hides it again.
TEST_F(TransferQueuePaneTest, TheWindowMenuShowsThePaneBesideTheDownloadedFiles) {
  ASSERT_NE(Queue(), nullptr);
  EXPECT_FALSE(Queue()->isVisible());
  const int files_width = window_->FilesView()->width();

  Action("menuQueue")->trigger();
  DrainEvents();
  EXPECT_TRUE(Queue()->isVisible());
  EXPECT_TRUE(Action("menuQueue")->isChecked());
  EXPECT_TRUE(Find<QWidget>("queue_splitter_bar")->isVisible());
  const QRect files = window_->FilesView()->geometry();
  EXPECT_LT(files.width(), files_width);
  EXPECT_LT(files.right(), Queue()->geometry().left());
  EXPECT_LE(Queue()->geometry().top(), files.top());
  EXPECT_GT(Queue()->width(), 100);

  Action("menuQueue")->trigger();
  DrainEvents();
  EXPECT_FALSE(Queue()->isVisible());
  EXPECT_EQ(window_->FilesView()->width(), files_width);
}

// Shown, its splitter moved and its columns widened, the pane comes back so
// after a restart of the window; hidden, it stays hidden.
TEST_F(TransferQueuePaneTest, ThePaneItsSplitterAndItsColumnsComeBackAfterARestart) {
  Action("menuQueue")->trigger();
  DrainEvents();
  const double default_splitter = shell_->Panes().queue_splitter.left;
  shell_->QueueSplitterDrag(600);
  shell_->QueueSplitterDrop();
  DrainEvents();
  const double splitter = shell_->Panes().queue_splitter.left;
  ASSERT_NE(splitter, default_splitter);
  const int queue_left = Queue()->geometry().left();
  Queue()->setColumnWidth(TransferQueueModel::Name, 211);
  Queue()->setColumnWidth(TransferQueueModel::Rate, 77);
  ASSERT_TRUE(Close());

  ASSERT_TRUE(Start());
  EXPECT_TRUE(Queue()->isVisible());
  EXPECT_TRUE(Action("menuQueue")->isChecked());
  EXPECT_EQ(shell_->Panes().queue_splitter.left, splitter);
  EXPECT_EQ(Queue()->geometry().left(), queue_left);
  EXPECT_EQ(Queue()->columnWidth(TransferQueueModel::Name), 211);
  EXPECT_EQ(Queue()->columnWidth(TransferQueueModel::Rate), 77);
  EXPECT_EQ(Queue()->columnWidth(TransferQueueModel::Progress), 90);  // as it was

  Action("menuQueue")->trigger();
  ASSERT_TRUE(Close());
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Queue()->isVisible());
  EXPECT_FALSE(Action("menuQueue")->isChecked());
}

// A damaged stored value leaves the pane as on a first start.
TEST_F(TransferQueuePaneTest, DamagedStoredValuesLeaveThePaneAsOnAFirstStart) {
  ASSERT_TRUE(Close());
  Seed("QueueShown", "maybe");
  Seed("QueueSplitter", "wide");
  Seed("QueueColumns", "x,-5,99999");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Queue()->isVisible());
  Action("menuQueue")->trigger();
  DrainEvents();
  EXPECT_TRUE(Queue()->isVisible());
  EXPECT_GT(Queue()->width(), 100);
  EXPECT_EQ(Queue()->columnWidth(TransferQueueModel::Name), 160);
  for (const int column : {TransferQueueModel::Host, TransferQueueModel::Size})
    EXPECT_EQ(Queue()->columnWidth(column), Queue()->horizontalHeader()->defaultSectionSize());
}

// A failed row is retried from the context menu in its place; Copy address
// and Remove act on the selected row; Open waits for a stored file.
TEST_F(TransferQueuePaneTest, TheContextMenuRetriesCopiesAndRemovesRows) {
  Retrieve({"/large/300", "/failing/1/404/301"});
  QAbstractItemModel* model = Queue()->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(1, TransferQueueModel::State).data().toString(),
            "failed: HTTP 404 Not Found");

  SelectRow(1);
  program_->transfer_queue.ContextMenu();
  EXPECT_TRUE(Action("queueRetry")->isEnabled());
  EXPECT_FALSE(Action("queueOpen")->isEnabled());  // nothing stored yet
  Action("queueRetry")->trigger();
  WaitFor([this] { return !engine_->queue.Running(); }, "the retry to end", 60000);
  EXPECT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(1, TransferQueueModel::State).data().toString(), "done");

  SelectRow(0);
  program_->transfer_queue.ContextMenu();
  EXPECT_FALSE(Action("queueRetry")->isEnabled());  // done already
  EXPECT_TRUE(Action("queueOpen")->isEnabled());
  EXPECT_TRUE(Action("queueOpenFolder")->isEnabled());
  Action("queueCopyAddress")->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Address("/large/300"));
  Action("queueRemove")->trigger();
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->index(0, TransferQueueModel::Name).data().toString(), "301");
}

// Pause in the Retrieve menu stops the batch keeping its rows paused; Resume
// takes them on to the end.
TEST_F(TransferQueuePaneTest, PauseAndResumeFromTheRetrieveMenu) {
  QList<RetrievalItem> items{RetrievalItem{Address("/ranged/ok/300000")}};
  bool paused = false;
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemProgress, window_,
                   [this, &paused](int, qint64 done, qint64) {
                     if (done == 0 || paused || !Action("queuePause")->isEnabled()) return;
                     paused = true;
                     Action("queuePause")->trigger();
                   });
  ASSERT_TRUE(engine_->queue.Retrieve(items));
  WaitFor([this] { return !engine_->queue.Running(); }, "the pause", 60000);
  TransferQueueModel& model = engine_->queue.Transfers();
  EXPECT_EQ(model.StateOf(0), TransferState::Paused);
  EXPECT_TRUE(Action("queueResume")->isEnabled());
  Action("queueResume")->trigger();
  WaitFor([this] { return !engine_->queue.Running(); }, "the resumed batch", 60000);
  EXPECT_EQ(model.StateOf(0), TransferState::Done);
  EXPECT_EQ(model.rowCount(), 1);
}

// The tray's menu hides and shows the window, stops what runs and quits; a
// batch that ends while the window is hidden leaves a notice with its counts.
TEST_F(TransferQueuePaneTest, TheTrayMenuActsAndABatchEndedOutOfSightIsNoticed) {
  QMenu* menu = Find<QMenu>("tray_menu");
  ASSERT_NE(menu, nullptr);
  QStringList captions;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"Show/Hide", "Stop", "Quit"}));

  Retrieve({"/large/10"});
  EXPECT_EQ(program_->tray.LastNotice(), "");  // the window was in sight

  Action("trayShowHide")->trigger();
  DrainEvents();
  EXPECT_FALSE(window_->isVisible());
  Retrieve({"/large/11", "/failing/1/404/12"});
  EXPECT_EQ(program_->tray.LastNotice(), "1 retrieved, 1 failed");

  // Stop ends a batch that runs, out of sight too.
  ASSERT_TRUE(engine_->queue.Retrieve({RetrievalItem{Address("/slow/3000000")}}));
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemProgress, window_,
                   [this](int, qint64 done, qint64) {
                     if (done > 0 && !operations_.StopRequested()) Action("trayStop")->trigger();
                   });
  WaitFor([this] { return !engine_->queue.Running(); }, "the stopped batch", 60000);
  EXPECT_EQ(engine_->queue.Transfers().StateOf(3), TransferState::Stopped);

  Action("trayShowHide")->trigger();
  DrainEvents();
  EXPECT_TRUE(window_->isVisible());
  Action("trayQuit")->trigger();
  WaitFor([this] { return !window_->isVisible(); }, "the window's close");
}

}  // namespace
}  // namespace kelvane::testing
