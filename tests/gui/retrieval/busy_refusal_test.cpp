// A second operation never starts inside a running one: every way the user
// has of starting one is refused with the wait message while the size check
// waits on a server that never answers.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTableView>
#include <QMouseEvent>
#include <QTimer>

#include "core/lists/element_list.h"
#include "core/lists/workspace.h"
#include "core/run/settings_keys.h"
#include "core/setup/setup_state.h"
#include "gui/gui_fixture.h"
#include "gui/harvest_window_binding.h"
#include "gui/outputs_binding.h"
#include "gui/retrieval_binding.h"
#include "support/http_test_server.h"
#include "support/operation_run.h"
#include "support/staged_names.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

constexpr char kWait[] = "Please wait or stop current transaction.";

class BusyRefusalTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    server_.WriteFile("a.gif", QByteArray(300, 'a'));
    ASSERT_TRUE(dest_.isValid());
    SeedUsedBefore();
    Seed("DestDir", dest_.path() + u'/');
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    if (window_) window_->close();
    GuiFixture::TearDown();
  }

  void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
  }
  void DoubleClick(QAbstractItemView* view, int row) {
    view->setCurrentIndex(view->model()->index(row, 0));
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &twice);
  }

  HttpTestServer server_;
  QTemporaryDir dest_;
};

TEST_F(BusyRefusalTest, NothingStartsInsideTheSizeCheck) {
  // The first row's size request is never answered, so the check waits on it.
  engine_->workspace.elements_list.Append(server_.Url("/silent").toString());
  engine_->workspace.elements_list.Append(server_.Url("/a.gif").toString());
  engine_->workspace.elements_list.Flush();
  engine_->workspace.elements_list.SetSelected(1, true);
  QAbstractItemView* list = window_->ElementsView();

  struct Way {
    const char* name;
    std::function<void()> start;
  };
  // Menu items and buttons that busy greys out cannot be triggered at all;
  // the others are refused with the wait message. Either way nothing starts.
  const std::vector<Way> ways = {
      {"F2 in the list", [&] { Key(list, Qt::Key_F2); }},
      {"double-click in the list", [&] { DoubleClick(list, 1); }},
      {"Enter in the address box",
       [&] {
         window_->AddressBox()->lineEdit()->setText(server_.Url("/a.gif").toString());
         Key(window_->AddressBox()->lineEdit(), Qt::Key_Return);
       }},
      {"Ctrl+A in the list", [&] { Key(list, Qt::Key_A, Qt::ControlModifier); }},
      {"Retrieve button", [&] { Find<QAction>("Retrieve")->trigger(); }},
      {"Retrieve Selected Items", [&] { Find<QAction>("menuRetrieveSelected")->trigger(); }},
      {"Retrieve Manually", [&] { Find<QAction>("menuRManual")->trigger(); }},
      {"Connect button", [&] { Find<QAction>("Connect")->trigger(); }},
      {"Open File", [&] { Find<QAction>("menuOpen")->trigger(); }},
      {"Save Email Addresses", [&] { Find<QAction>("menuSave")->trigger(); }},
      {"Export", [&] { Find<QAction>("menuExport")->trigger(); }},
      {"Setup", [&] { Find<QAction>("MenuSetup")->trigger(); }},
      {"Delete File", [&] { Find<QAction>("menuDelete")->trigger(); }},
  };
  bool stop_lit_throughout = true;
  QTimer::singleShot(100, window_, [&] {
    for (const Way& way : ways) {
      shell_->Status().SetStatus(1, QString());
      way.start();
      DrainEvents();
      const QString status = shell_->Status().Status(1);
      EXPECT_TRUE(status.isEmpty() || status == kWait) << way.name << ": " << status.toStdString();
      EXPECT_EQ(engine_->workspace.files_list.Count(), 0) << way.name;
      EXPECT_FALSE(engine_->transfer.StillExecuting()) << way.name;
      EXPECT_FALSE(engine_->queue.Running()) << way.name;
      EXPECT_TRUE(engine_->sizes.SizeProbeOn()) << way.name;
      stop_lit_throughout &= shell_->Buttons().ButtonEnabled(ToolbarButton::Stop);
    }
    shell_->Command().StopAction();
  });
  RunToEnd(engine_->sizes, "the size check");

  EXPECT_TRUE(stop_lit_throughout);
  EXPECT_EQ(engine_->workspace.elements_list.Count(), 2);  // no connect cleared the list
  EXPECT_TRUE(prompter_.AskedTexts().isEmpty());  // no input box, no file dialog
  EXPECT_EQ(engine_->workspace.files_list.Count(), 0);
  EXPECT_FALSE(engine_->transfer.StillExecuting());
  EXPECT_TRUE(QDir(dest_.path()).isEmpty());
  EXPECT_TRUE(shell_->Buttons().ButtonEnabled(ToolbarButton::Connect));
  EXPECT_FALSE(shell_->Buttons().ButtonEnabled(ToolbarButton::Stop));
}

// A retrieval batch runs from the event loop: while it does, every other way
// of starting a retrieval is refused and the batch goes on alone; Stop ends
// it, leaving neither the file nor its staged part.
TEST_F(BusyRefusalTest, ASecondRetrievalIsRefusedWhileABatchRunsAndStopEndsIt) {
  shell_->Store().Write(kKeyConnections, "1");
  RowList& rows = engine_->workspace.elements_list;
  rows.Append(server_.Url("/slow/5000000").toString());
  rows.Append(server_.Url("/a.gif").toString());
  rows.Flush();
  rows.SetSelected(0, true);
  QAbstractItemView* list = window_->ElementsView();
  int started = 0;
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemStarted, [&] { ++started; });

  Find<QAction>("menuRetrieveSelected")->trigger();
  ASSERT_TRUE(engine_->queue.Running());  // the command has returned; the batch runs
  ASSERT_TRUE(WaitFor([&] { return shell_->Status().ProgressValue() > 0; },
                      "bytes of the slow file"));
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"F2 in the list", [&] { Key(list, Qt::Key_F2); }},
      {"double-click in the list", [&] { DoubleClick(list, 1); }},
      {"Retrieve Selected Items", [&] { Find<QAction>("menuRetrieveSelected")->trigger(); }},
      {"Retrieve Manually", [&] { Find<QAction>("menuRManual")->trigger(); }},
      {"the queue itself", [&] { EXPECT_FALSE(engine_->queue.RetrieveRow(1)); }},
  };
  for (const auto& [name, start] : ways) {
    start();
    DrainEvents();
    EXPECT_EQ(started, 1) << name;
    EXPECT_TRUE(engine_->queue.Running()) << name;
  }
  EXPECT_TRUE(prompter_.AskedTexts().isEmpty());  // no input box

  Find<QAction>("Stop")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !engine_->queue.Running(); }, "the stopped batch to end"));
  // No "5000000"; its staged part stays only with its record, to be resumed.
  EXPECT_TRUE(FinalNames(dest_.path()).isEmpty());
  EXPECT_TRUE(EveryStagedFileHasItsRecord(dest_.path()));
  EXPECT_EQ(engine_->workspace.files_list.Count(), 0);
  EXPECT_TRUE(shell_->Buttons().ButtonEnabled(ToolbarButton::Connect));
}

}  // namespace
}  // namespace kelvane::testing
