// The retrieval in the real main window, offscreen: rows selected in the
// elements list and retrieved with the Retrieve command, the files list, the
// thumbnail and the large preview window.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QTableView>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "core/lists/workspace.h"
#include "core/run/settings_keys.h"
#include "gui/gui_fixture.h"
#include "gui/image_view.h"
#include "gui/large_preview_window.h"
#include "gui/retrieval_binding.h"
#include "gui/twip_units.h"
#include "support/awkward_addresses.h"
#include "support/failure_cases.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"
#include "support/staged_names.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

// Encodes a solid-colour image as PNG bytes, 8 by 6 pixels unless a size is given, for the test
// server to serve.
QByteArray Png(QColor colour, QSize size = QSize(8, 6)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class RetrievalWindowTest : public GuiFixture {
 protected:
  // Serves three small PNGs over HTTP and sets the destination folder, with a trailing slash,
  // before the main window starts.
  void SetUp() override {
    GuiFixture::SetUp();
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    server_.WriteFile("red.png", Png(Qt::red));
    server_.WriteFile("green.png", Png(Qt::green));
    server_.WriteFile("blue.png", Png(Qt::blue));
    ASSERT_TRUE(dest_.isValid());
    SeedUsedBefore();
    Seed("DestDir", dest_.path() + u'/');
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The window is closed before the fixture's own teardown runs.
    if (window_) window_->close();
    GuiFixture::TearDown();
  }

  QString Address(const char* path) const { return server_.Url(path).toString(); }
  void Trigger(const char* action) { Find<QAction>(action)->trigger(); }
  // Selects through the view's selection model, so the selection reaches the row list the way a
  // user's clicks would.
  void SelectInView(QAbstractItemView* view, std::initializer_list<int> rows) {
    view->selectionModel()->clearSelection();
    for (int row : rows) {
      view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
    }
  }
  void ClickFile(int row) {
    DrainEvents();  // the view learns of appended rows from the event loop
    QListView* files = window_->FilesView();
    files->selectionModel()->setCurrentIndex(files->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect);
    // The clicked signal is emitted directly, and the file list acts on it as on a mouse click.
    emit files->clicked(files->model()->index(row, 0));
  }

  // Waits for the retrieval batch that runs to end.
  void WaitForRetrieval() {
    // A batch may take up to 60000 ms before the wait gives up.
    WaitFor([this] { return !engine_->queue.Running(); }, "the retrieval batch to end", 60000);
  }
  void Retrieve(const QString& address) {
    // Goes to the queue directly, skipping menus and selection, for tests that only need a file in
    // place.
    ASSERT_TRUE(engine_->queue.Retrieve({RetrievalItem{address}}));
    WaitForRetrieval();
  }

  HttpTestServer server_;
  QTemporaryDir dest_;
};

TEST_F(RetrievalWindowTest, SelectedRowsAreRetrievedListedAndPreviewed) {
  shell_->Store().Write(kKeyConnections, "1");  // one at a time, top to bottom
  for (const char* path : {"/red.png", "/green.png", "/index.html", "/blue.png"}) {
    engine_->workspace.elements_list.Append(Address(path));
  }
  engine_->workspace.elements_list.Flush();
  // Row 2, "/index.html", stays unselected, so only three files are fetched.
  SelectInView(window_->ElementsView(), {0, 1, 3});
  ASSERT_EQ(engine_->workspace.elements_list.SelectedRows(), (QList<int>{0, 1, 3}));

  // Records whether the elements list was disabled when any item started; it must be enabled again
  // at the end.
  bool list_disabled_during = false;
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemStarted, [&] {
    list_disabled_during = list_disabled_during || !window_->ElementsView()->isEnabled();
  });
  Trigger("menuRetrieveSelected");
  WaitForRetrieval();

  EXPECT_TRUE(list_disabled_during);
  EXPECT_TRUE(window_->ElementsView()->isEnabled());
  EXPECT_TRUE(window_->AddressBox()->isEnabled());
  EXPECT_TRUE(window_->ElementsView()->selectionModel()->selectedIndexes().isEmpty());
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"blue.png", "green.png", "red.png"}));
  QAbstractItemModel* files = window_->FilesView()->model();
  ASSERT_EQ(files->rowCount(), 3);
  // With one connection the files arrive top to bottom, so blue.png, fetched last, is listed last.
  EXPECT_EQ(files->index(2, 0).data().toString(), "blue.png");
  EXPECT_EQ(shell_->Status().HeaderText(StatusModel::Header::Files), "  Files Downloaded (3)");

  ImageView* thumbnail = Find<ImageView>("preview_picture_view");
  ASSERT_NE(thumbnail, nullptr);
  // The thumbnail shows the last file to finish.
  EXPECT_EQ(thumbnail->FileName(), dest_.filePath("blue.png"));
  EXPECT_TRUE(thumbnail->HasImage());
}

// Several at once (the setting "Connections per server"): the batch line
// shows while the list is disabled, and the files list and the preview take
// the files in the order they ended.
// Retry Failed takes the rows that failed in the last batch, and only them;
// it is offered only while there are such rows.
TEST_F(RetrievalWindowTest, RetryFailedRetrievesTheRowsThatFailedInTheLastBatch) {
  shell_->Store().Write(kKeyConnections, "1");
  // late.png and later.png are not on the server yet, so both fail in the first batch.
  for (const char* path : {"/red.png", "/late.png", "/green.png", "/later.png"})
    engine_->workspace.elements_list.Append(Address(path));
  engine_->workspace.elements_list.Flush();
  QAction* retry = Find<QAction>("menuRetryFailed");
  EXPECT_FALSE(retry->isEnabled());

  SelectInView(window_->ElementsView(), {0, 1, 2, 3});
  Trigger("menuRetrieveSelected");
  WaitForRetrieval();
  EXPECT_TRUE(shell_->Status().Status(1).startsWith("2 retrieved, 2 failed"));
  EXPECT_TRUE(retry->isEnabled());
  // The failed rows, 1 and 3, are left selected.
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), (QList<int>{1, 3}));

  // The rows are deselected meanwhile: the command goes by the last batch, not the selection.
  window_->ElementsView()->selectionModel()->clearSelection();
  // late.png now exists, so on retry it succeeds and later.png fails again.
  server_.WriteFile("late.png", Png(Qt::yellow));
  QStringList started;
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemStarted,
                   [&started](int, const QString& name) { started << name; });
  retry->trigger();
  WaitForRetrieval();
  EXPECT_EQ(started, (QStringList{"late.png", "later.png"}));
  EXPECT_TRUE(shell_->Status().Status(1).startsWith("1 retrieved, 1 failed"));
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), (QList<int>{3}));
  EXPECT_TRUE(retry->isEnabled());

  server_.WriteFile("later.png", Png(Qt::cyan));
  started.clear();
  retry->trigger();
  WaitForRetrieval();
  EXPECT_EQ(started, (QStringList{"later.png"}));
  // After a retry with no failures the command is no longer offered.
  EXPECT_FALSE(retry->isEnabled());
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"green.png", "late.png", "later.png", "red.png"}));
}

TEST_F(RetrievalWindowTest, SeveralAtOnceAreListedAndPreviewedAsTheyEnd) {
  // Four at once; "/status/404" fails while the three PNGs succeed.
  shell_->Store().Write(kKeyConnections, "4");
  for (const char* path : {"/red.png", "/status/404", "/green.png", "/blue.png"}) {
    engine_->workspace.elements_list.Append(Address(path));
  }
  engine_->workspace.elements_list.Flush();
  SelectInView(window_->ElementsView(), {0, 1, 2, 3});
  QStringList batch_lines;
  // Only progress lines shown while the list is disabled, that is during the batch, are kept.
  QObject::connect(&shell_->Status(), &StatusModel::ProgressLineChanged, [&](const QString& line) {
    if (!window_->ElementsView()->isEnabled() && !line.isEmpty()) batch_lines << line;
  });
  QStringList previewed;
  QObject::connect(&program_->retrieval.Preview(), &PreviewState::Changed,
                   [&] { previewed << program_->retrieval.Preview().ThumbnailFile(); });

  Trigger("menuRetrieveSelected");
  WaitForRetrieval();

  ASSERT_FALSE(batch_lines.isEmpty());
  EXPECT_TRUE(batch_lines.last().contains(" of 4 done")) << batch_lines.last().toStdString();
  EXPECT_TRUE(window_->ElementsView()->isEnabled());
  EXPECT_TRUE(window_->AddressBox()->isEnabled());
  EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), QList<int>{1});  // the failed row
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"blue.png", "green.png", "red.png"}));
  QAbstractItemModel* files = window_->FilesView()->model();
  ASSERT_EQ(files->rowCount(), 3);
  QStringList listed;
  for (int row = 0; row < 3; ++row)
    listed << dest_.filePath(files->index(row, 0).data().toString());
  // The preview may change more than once for a file; after removing repeats, the order the
  // preview took the files must equal the files list's order.
  previewed.removeDuplicates();
  EXPECT_EQ(previewed, listed);
  const QString summary = shell_->Status().Status(1);
  EXPECT_TRUE(summary.startsWith("3 retrieved, 1 failed")) << summary.toStdString();
  // The progress line is cleared once the batch ends, leaving the summary on the status line.
  EXPECT_EQ(shell_->Status().ProgressLine(), QString());

  ClickFile(0);  // looking at a file does not cover why another failed
  EXPECT_EQ(shell_->Status().Status(1), summary);
}

// Each failure leaves on the status line which file failed and why, in the
// words the server or the system gave.
TEST_F(RetrievalWindowTest, EachFailureShowsItsReasonOnTheStatusLine) {
  FailingServers servers;
  QString error;
  ASSERT_TRUE(servers.Start(&error)) << error.toStdString();
  constexpr int kTimeLimitSeconds = 1;
  // One-second limits in milliseconds for the transfer and in seconds for parallel retrieval, so
  // timeout cases end quickly.
  engine_->transfer.SetLimits({kTimeLimitSeconds * 1000, kTimeLimitSeconds * 1000});
  engine_->parallel.SetTimeoutSeconds(kTimeLimitSeconds);
  auto* status_line = Find<QLabel>("statbarPanel1");
  ASSERT_NE(status_line, nullptr);

  for (const FailureCase& failure : kFailureCases) {
    SCOPED_TRACE(failure.name);
    const QString address = servers.Address(failure.source);
    // The list is rebuilt for each case, so row 0 is always the failing address.
    engine_->workspace.elements_list.Clear();
    engine_->workspace.elements_list.Append(address);
    engine_->workspace.elements_list.Flush();
    DrainEvents();
    SelectInView(window_->ElementsView(), {0});
    {
      // Held only for the cases that need it and released at the end of the block, before the next
      // case.
      std::optional<FileSizeLimit> limit;
      if (NeedsFileSizeLimit(failure.source)) limit.emplace();
      Trigger("menuRetrieveSelected");
      WaitForRetrieval();
    }

    // The expected text is built from the case, the time limit and the destination path.
    const QString reason = ExpectedReason(failure, kTimeLimitSeconds, dest_.path());
    const QString expected = "Error retrieving file: " + reason;  // HTTP and FTP alike
    EXPECT_EQ(status_line->text().toStdString(), expected.toStdString());
    EXPECT_EQ(engine_->workspace.elements_list.SelectedRows(), QList<int>{0});  // kept to try again
    // Nothing under a final name; a staged file that stays has its record.
    EXPECT_TRUE(FinalNames(dest_.path()).isEmpty());
    EXPECT_TRUE(EveryStagedFileHasItsRecord(dest_.path()));
  }
  // No failure case ever added a row to the files list.
  EXPECT_EQ(window_->FilesView()->model()->rowCount(), 0);
}

// Rows whose addresses hold a blank, an escaped "#" or "%", or letters beyond
// ASCII, over HTTP and FTP: a double-clicked row alone and the selected rows
// together, one connection or four, arrive under the names they name.
TEST_F(RetrievalWindowTest, AwkwardAddressesArriveAloneAndTogether) {
  // One folder of awkward names is served both by the HTTP server and by a separate FTP server.
  QTemporaryDir tree;
  FtpTestServer ftp;
  QString error;
  ASSERT_TRUE(ServeAwkwardFiles(tree.path(), server_));
  ASSERT_TRUE(ftp.StartPyftpdlib(tree.path(), &error)) << error.toStdString();
  auto* status_line = Find<QLabel>("statbarPanel1");
  ASSERT_NE(status_line, nullptr);
  RowList& rows = engine_->workspace.elements_list;
  const int count = int(std::size(kAwkwardAddresses));

  // HTTP in the first pass, FTP in the second, over the same names.
  for (const bool web : {true, false}) {
    rows.Clear();
    for (const AwkwardAddress& address : kAwkwardAddresses) {
      const int row = rows.Append(web ? AwkwardWebAddress(server_.Url("/").port(), address)
                                      : AwkwardFtpAddress(ftp.Port(), address));
      rows.SetSize(row, 2048);  // shown as "(2k)" beside the address
    }
    rows.Flush();
    DrainEvents();
    for (const char* connections : {"1", "4"}) {
      SCOPED_TRACE(QStringLiteral("%1, %2 at once").arg(web ? "HTTP" : "FTP", connections)
                       .toStdString());
      shell_->Store().Write(kKeyConnections, connections);
      // Each protocol and connection count gets its own folder, holding "alone" and "together" for
      // the two ways of retrieving.
      const QString round = dest_.filePath(QStringLiteral("%1-%2").arg(web).arg(connections));
      ASSERT_TRUE(QDir().mkpath(round + "/alone") && QDir().mkpath(round + "/together"));

      user_settings_.destination = round + "/alone/";
      for (int row = 0; row < count; ++row) {
        const AwkwardAddress& address = kAwkwardAddresses[row];
        // Over HTTP the expected name is the one stored for the web form; over FTP it is the
        // served name.
        const QString name = QString::fromUtf8(web ? address.web_stored : address.served);
        rows.SetCurrentRow(row);
        // A double-click retrieves only the current row.
        engine_->list_events.DoubleClick();
        WaitForRetrieval();
        EXPECT_EQ(status_line->text(), "Done") << address.served;
        QFile stored(round + "/alone/" + name);
        EXPECT_TRUE(stored.open(QIODevice::ReadOnly) && stored.readAll() == AwkwardContent(address))
            << name.toStdString();
      }

      user_settings_.destination = round + "/together/";
      rows.SelectAll();
      Trigger("menuRetrieveSelected");
      WaitForRetrieval();
      EXPECT_EQ(status_line->text(), QStringLiteral("%1 retrieved, 0 failed").arg(count));
      EXPECT_TRUE(rows.SelectedRows().isEmpty());
      // The batch must produce exactly the names the single retrievals did.
      EXPECT_EQ(QDir(round + "/together").entryList(QDir::Files, QDir::Name),
                QDir(round + "/alone").entryList(QDir::Files, QDir::Name));
    }
  }
}

TEST_F(RetrievalWindowTest, TheLargeWindowFollowsTheListAndSavesItsNormalGeometry) {
  Retrieve(Address("/red.png"));
  Retrieve(Address("/green.png"));
  // The preview is on by default, which the large window needs.
  ASSERT_TRUE(user_settings_.preview_on);

  Trigger("menuLarge");
  auto* large = Find<LargePreviewWindow>("frmMaxPrev");
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(large->isVisible());
  EXPECT_EQ(large->windowTitle(), "Preview");
  EXPECT_EQ(large->Image()->FileName(), dest_.filePath("green.png"));
  EXPECT_TRUE(large->Image()->StretchToFit());  // fitted to the window
  // An 8 by 6 image opens the window at its least size, 120 by 90 pixels.
  EXPECT_EQ(large->size(), QSize(120, 90));      // a small image: the least size

  ClickFile(0);
  // Once a file is clicked, the title names it.
  EXPECT_EQ(large->windowTitle(), "Preview (red.png)");
  EXPECT_EQ(large->Image()->FileName(), dest_.filePath("red.png"));
  EXPECT_EQ(Find<ImageView>("preview_picture_view")->FileName(), dest_.filePath("red.png"));

  large->move(40, 50);  // the frame's position, as the window is placed when it opens
  large->resize(300, 200);
  DrainEvents();
  // Maximized and then closed, yet what is stored is the normal geometry in twips: 300 by 200
  // pixels at 15 gives 4500 by 3000, and position 40, 50 gives 600, 750.
  large->showMaximized();
  DrainEvents();
  large->close();
  DrainEvents();
  EXPECT_FALSE(engine_->preview.LargeOpen());
  EXPECT_EQ(Stored(kKeyPreviewWidth), "4500");
  EXPECT_EQ(Stored(kKeyPreviewHeight), "3000");
  EXPECT_EQ(Stored(kKeyPreviewLeft), "600");
  EXPECT_EQ(Stored(kKeyPreviewTop), "750");
}

// A large image fits the window; a click shows it at its own size in a
// scrolling area; Escape closes; the window stays above the main window.
TEST_F(RetrievalWindowTest, TheLargeWindowFitsScrollsAtItsOwnSizeAndEscapeClosesIt) {
  // A 2000 by 1500 image, larger than the window allows.
  server_.WriteFile("big.png", Png(Qt::yellow, QSize(2000, 1500)));
  Retrieve(Address("/big.png"));
  Trigger("menuLarge");
  auto* large = Find<LargePreviewWindow>("frmMaxPrev");
  ASSERT_NE(large, nullptr);
  DrainEvents();
  EXPECT_TRUE(large->windowFlags().testFlag(Qt::Dialog));
  ASSERT_NE(large->windowHandle(), nullptr);
  // The main window as transient parent is what keeps the large window above it.
  EXPECT_EQ(large->windowHandle()->transientParent(), window_->windowHandle());
  auto* scroller = large->findChild<QScrollArea*>("image1Scroller");
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(large->Image()->StretchToFit());
  EXPECT_LE(large->Image()->width(), large->width());
  // Too big for the screen: 80 % of it, in the image's proportions.
  const QSize screen = window_->screen()->geometry().size();
  // The tighter of the two 80 % ratios wins; on a 1920 by 1080 screen that is 0.576 against 0.768,
  // giving about 1152 by 864.
  const double scale = std::min(0.8 * screen.width() / 2000, 0.8 * screen.height() / 1500);
  EXPECT_NEAR(large->width(), 2000 * scale, 1);
  EXPECT_NEAR(large->height(), 1500 * scale, 1);

  // Each click toggles between fitting the window and the image's own size.
  emit large->Image()->Clicked();  // the image's own size
  DrainEvents();
  EXPECT_FALSE(large->Image()->StretchToFit());
  EXPECT_EQ(large->Image()->size(), QSize(2000, 1500));
  // At its own size the image is wider than the window, so the area scrolls.
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  emit large->Image()->Clicked();  // fitted again
  DrainEvents();
  EXPECT_TRUE(large->Image()->StretchToFit());

  // The guard turns null if Escape deletes the window rather than hiding it.
  QPointer<LargePreviewWindow> guard(large);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(large, &escape);
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  EXPECT_FALSE(engine_->preview.LargeOpen());
}

TEST_F(RetrievalWindowTest, PreviewOffEmptiesTheThumbnailAndTheDeleteKeyDeletesTheFile) {
  Retrieve(Address("/red.png"));
  ImageView* thumbnail = Find<ImageView>("preview_picture_view");
  EXPECT_TRUE(thumbnail->HasImage());

  // Turning the preview off empties the thumbnail but keeps the file to show again.
  Trigger("menuPreview");  // off
  EXPECT_FALSE(user_settings_.preview_on);
  EXPECT_EQ(thumbnail->FileName(), "");
  // No black box where no preview is wanted: the window's own background.
  EXPECT_EQ(thumbnail->BackColor(), thumbnail->palette().color(QPalette::Window));
  Trigger("menuPreview");  // on again: the last image comes back
  EXPECT_EQ(thumbnail->FileName(), dest_.filePath("red.png"));
  Trigger("menuPreview");  // off
  Trigger("menuLarge");
  // With the preview off, the Large command opens no window.
  EXPECT_EQ(Find<LargePreviewWindow>("frmMaxPrev"), nullptr);

  ClickFile(0);
  // The answer is queued before the key, since the question is asked while the key is handled.
  prompter_.QueueAnswer(Prompter::Answer::Yes);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(window_->FilesView(), &press);
  ASSERT_EQ(prompter_.AskedTexts(), QStringList{"Delete red.png ?"});
  EXPECT_FALSE(QFile::exists(dest_.filePath("red.png")));
  EXPECT_EQ(window_->FilesView()->model()->rowCount(), 0);
}

// The thumbnail shows the current row's picture as the arrow keys move it,
// and keeps it when the delete question is answered No.
TEST_F(RetrievalWindowTest, TheThumbnailFollowsTheArrowKeysAndStaysAfterNo) {
  for (const char* path : {"/red.png", "/green.png", "/blue.png"}) Retrieve(Address(path));
  ImageView* thumbnail = Find<ImageView>("preview_picture_view");
  QListView* files = window_->FilesView();
  // Each key is followed by drained events, so the thumbnail has caught up before it is checked.
  const auto press = [files](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(files, &event);
    DrainEvents();
  };
  ClickFile(0);
  ASSERT_EQ(thumbnail->FileName(), dest_.filePath("red.png"));

  // Each key and the file the thumbnail must show after it, starting from red.png on row 0.
  const struct {
    Qt::Key key;
    const char* shown;
  } moves[] = {{Qt::Key_Down, "green.png"}, {Qt::Key_Down, "blue.png"},
               {Qt::Key_Up, "green.png"},   {Qt::Key_Home, "red.png"},
               {Qt::Key_End, "blue.png"},   {Qt::Key_Up, "green.png"}};
  for (const auto& move : moves) {
    press(move.key);
    EXPECT_EQ(thumbnail->FileName(), dest_.filePath(move.shown)) << move.shown;
    EXPECT_TRUE(thumbnail->HasImage());
  }

  // Answering No leaves the row, the file and the thumbnail as they were.
  prompter_.QueueAnswer(Prompter::Answer::No);
  press(Qt::Key_Delete);
  ASSERT_EQ(prompter_.AskedTexts(), QStringList{"Delete green.png ?"});
  EXPECT_EQ(files->model()->rowCount(), 3);
  EXPECT_EQ(thumbnail->FileName(), dest_.filePath("green.png"));
  EXPECT_TRUE(thumbnail->HasImage());
}

TEST(ImageViewTest, ShowsWhatQtReadsAndNothingForOtherFiles) {
  QTemporaryDir dir;
  QFile png(dir.filePath("a.png"));
  ASSERT_TRUE(png.open(QIODevice::WriteOnly) && png.write(Png(Qt::red)) > 0);
  png.close();
  QFile text(dir.filePath("b.gif"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
  text.close();

  ImageView view;
  view.resize(40, 30);
  view.SetFileName(dir.filePath("a.png"));
  EXPECT_TRUE(view.HasImage());
  // The centre of a 40 by 30 view is red only if the 8 by 6 image is stretched over the whole
  // view.
  EXPECT_EQ(view.grab().toImage().pixelColor(20, 15), QColor(Qt::red));  // stretched
  view.SetFileName(dir.filePath("b.gif"));
  // A file that does not decode as an image leaves the view empty, whatever its extension.
  EXPECT_FALSE(view.HasImage());
  view.SetBackColor(Qt::blue);
  // With no image, the background colour fills the view.
  EXPECT_EQ(view.grab().toImage().pixelColor(20, 15), QColor(Qt::blue));
  view.SetFileName(dir.filePath("missing.png"));
  EXPECT_FALSE(view.HasImage());
}

}  // namespace
}  // namespace kelvane::testing
