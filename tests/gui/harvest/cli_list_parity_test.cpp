/*
 * Checks that the desktop window's harvest and export of a page match kelvane-cli's list of the
 * same page. SetUp writes the file-type catalogue into the temporary home, seeds a used-before
 * start and opens the window. ExpectSameAsCli enters the address, waits for the connect step and
 * exports the elements list through a scripted save dialog. It then runs the CLI twice over the
 * same config and home folders, once to export and once to print. The tests differ only in how the
 * page is reached: a local file, a served file, or a redirect.
 */
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "core/lists/list_file.h"
#include "core/lists/workspace.h"
#include "core/outputs/list_export.h"
#include "core/setup/setup_state.h"
#include "gui/gui_fixture.h"
#include "gui/harvest_window_binding.h"
#include "support/cli_run.h"
#include "support/file_bytes.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_file_dialogs.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

// Relative and absolute references, a duplicate in other letters, an entity,
// unwanted types and a mail link.
const QByteArray kPage =
    "<html><head><title>t</title><link rel='stylesheet' href='style.css'></head><body>\n"
    "<a href='files/a.zip'>a</a> <a href='FILES/A.ZIP'>again</a>\n"
    "<img src='pics/b.gif'> <img src=pics/c.jpg>\n"
    "<a href=\"http://127.0.0.1:9/abs/c.zip\">abs</a> <a href='d&amp;e.gif'>entity</a>\n"
    "<a href=\"http://127.0.0.1:9/abs/q.zip?x=1&amp;y=2\">query</a>\n"
    "<a href='doc.txt'>unwanted</a> <a href='sub/page.html'>page</a>\n"
    "<a href='mailto:x@example.org'>m</a>\n"
    "</body></html>\n";

// The desktop program's harvest and export beside kelvane-cli's list of the
// same page, with the same settings and catalogue.
class CliListParityTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    QList<ListRow> rows;
    // Only gif, zip and html are wanted, so kPage's txt and jpg references fall outside the
    // catalogue.
    for (const char* wanted : {"gif", "zip", "html"}) rows.append(ListRow{wanted, {}, 1, {}});
    ASSERT_TRUE(WriteListFile(home_.filePath("Filetypes.lst"), rows));
    // Checked before the window starts, so a missing CLI build fails here rather than midway
    // through a comparison.
    ASSERT_TRUE(QFile::exists(CliBinary())) << CliBinary().toStdString();
    SeedUsedBefore();
    Seed("EnableBrowser", "3");
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    GuiFixture::TearDown();
  }

  // Enters the address in the window's box and waits for the connect step.
  bool Enter(const QString& address) {
    int ended = 0;
    // SingleShotConnection drops itself after the first emission. The window as context also drops
    // it if the window is destroyed first, so the lambda never outlives `ended`.
    QObject::connect(&engine_->connector, &Connector::ConnectStepEnded, window_,
                     [&ended] { ++ended; }, Qt::SingleShotConnection);
    QLineEdit* edit = window_->AddressBox()->lineEdit();
    edit->setText(address);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    return WaitFor([&ended] { return ended > 0; });
  }

  // The window's Export over the harvested list, into `path`.
  void ExportFromWindow(const QString& path) {
    ScriptedFileDialogs dialogs;
    // Answers the save dialog that Export opens, so no file picker blocks the test.
    dialogs.QueuePath(path);
    ListExport(current_page_, engine_->workspace.elements_list, prompter_, dialogs).Export();
  }

  // Harvests `address` in the window and with kelvane-cli; both lists and
  // both export files must agree.
  void ExpectSameAsCli(const QString& address) {
    ASSERT_TRUE(Enter(address));
    const RowList& rows = engine_->workspace.elements_list;
    // Needs at least four rows, so two empty or near-empty lists cannot pass as equal.
    ASSERT_GE(rows.Count(), 4) << "too little harvested to compare";
    const QString window_export = home_.filePath("window-export.txt");
    ExportFromWindow(window_export);

    const QString cli_export = home_.filePath("cli-export.txt");
    const CliResult exported =
        RunCli({"list", address, "--export", cli_export, "-q"}, config_.path(), home_.path());
    EXPECT_EQ(exported.exit_code, 0) << exported.err.toStdString();
    // Compared byte for byte, so row order, separators and line endings must all agree.
    EXPECT_EQ(FileBytes(cli_export), FileBytes(window_export));

    const CliResult listed = RunCli({"list", address, "-q"}, config_.path(), home_.path());
    EXPECT_EQ(listed.exit_code, 0) << listed.err.toStdString();
    QStringList window_rows;
    for (int row = 0; row < rows.Count(); ++row)
      window_rows << rows.Text(row) + '\t' + rows.SecondText(row);
    // SkipEmptyParts drops the empty piece after the final newline.
    EXPECT_EQ(listed.out.split('\n', Qt::SkipEmptyParts), window_rows);
  }

};

TEST_F(CliListParityTest, LocalPageListsAsTheWindowExports) {
  const QString path = home_.filePath("page.html");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(kPage);
  file.close();
  ExpectSameAsCli("file://" + path);
}

TEST_F(CliListParityTest, ServedPageListsAsTheWindowExports) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("page.html", kPage);
  ExpectSameAsCli(server.Url("/page.html").toString());
}

TEST_F(CliListParityTest, RedirectedPageListsAsTheWindowExports) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  server.WriteFile("sub/page.html", kPage);
  // The test expects current_page_.address to end at the redirect's target, not at the address
  // that was entered.
  ExpectSameAsCli(server.Url("/redirect/1/sub/page.html").toString());
  EXPECT_EQ(current_page_.address, server.Url("/sub/page.html").toString());
}

}  // namespace
}  // namespace kelvane::testing
