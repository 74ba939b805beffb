/*
 * These tests drive EmailSave, which reads the page source from CurrentPage, asks the file dialogs
 * for a path and writes each mailto address as a CRLF-ended line. It reports the count or the
 * failure through the prompter and StatusModel panel 1, and shows a running count on panel 2 that
 * is cleared at the end. The save runs in slices on the event loop, so the fixture waits for the
 * Saved signal. A stop requested through Operations before a save does not cancel it, while one
 * during the save cuts it short. EmailFromLink, which turns the text after "mailto:" into one
 * address, is tested on its own at the end.
 */
#include "core/outputs/email_save.h"
#include "core/outputs/page_emails.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "support/file_bytes.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::FileBytes;

using testing::ScriptedFileDialogs;
using testing::ScriptedPrompter;

class EmailSaveTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  // Save Email Addresses, waiting for the save to end.
  void Save() {
    // The connection is made before Save() so that a save which ends at once, such as on a
    // cancelled dialog, is not missed. It is removed afterwards because the lambda holds a
    // reference to this call's local flag, and some tests call Save() more than once.
    bool ended = false;
    const QMetaObject::Connection heard = QObject::connect(
        &save_, &EmailSave::Saved, [&ended](const OperationResult&) { ended = true; });
    save_.Save();
    testing::WaitFor([&] { return ended; }, "the save");
    QObject::disconnect(heard);
  }

  QTemporaryDir dir_;
  Operations operations_;
  CurrentPage current_page_;
  StatusModel status_;
  ScriptedPrompter prompter_;
  ScriptedFileDialogs dialogs_;
  // Declared last so that every object it holds a reference to is built before it and destroyed
  // after it.
  EmailSave save_{operations_, current_page_, status_, prompter_, dialogs_};
};

// The expected lines show the rules. "mailto" is matched in any letter case, and duplicates are
// kept. An unquoted href is dropped, and "_" after the "@" cuts the address. The query is removed,
// and a comma list is split with its %20 trimmed. "&amp;" becomes "&", surrounding spaces go, and
// UTF-8 is kept. Markup-only addresses, and those without a dot after the "@", are left out. That
// leaves 9 lines.
TEST_F(EmailSaveTest, PageLinksGiveExactlyTheExpectedLines) {
  current_page_.source = QString::fromUtf8(
      "<p><a href=\"mailto:Alice.Smith@Example.COM\">Alice</a>\n"
      "<a href=\"MAILTO:bob@example.org\">Bob</a> <a href=\"Mailto:bob@example.org\">again</a>\n"
      "<a href=mailto:carol@example.net>Carol</a>\n"                // unquoted: runs on to "/"
      "<a href=\"mailto:first_last@host_1.example.com\">x</a>\n"   // "_" after "@" cuts
      "<a href=\"mailto:dave@example.com?subject=Hi%20there\">d</a>\n"  // the address only
      "<a href=\"mailto:carol@example.org,%20dave@example.org?cc=x@y.org\">two</a>\n"
      "<a href=\"mailto:eve&amp;co@example.com\">e</a>\n"
      "<a href=\"mailto:<x@y.z>\">markup only</a>\n"               // nothing left of it
      "<a href=\"mailto:nobody\">n</a> <a href=\"mailto:x@localhost\">l</a>\n"
      "<a href=\"mailto:  j\xc3\xbcrgen@example.de \">j</a></p>\n");
  // The stop is requested before the save, yet all nine addresses are still written, so a new save
  // does not inherit it.
  operations_.RequestStop();  // a stop that ended a crawl just before
  const QString path = PathOf("mail.txt");
  dialogs_.QueuePath(path);

  Save();

  EXPECT_EQ(FileBytes(path),
            QByteArray("Alice.Smith@Example.COM\r\n"
                       "bob@example.org\r\n"
                       "bob@example.org\r\n"
                       "first_last@host\r\n"
                       "dave@example.com\r\n"
                       "carol@example.org\r\n"
                       "dave@example.org\r\n"
                       "eve&co@example.com\r\n"
                       "j\xc3\xbcrgen@example.de\r\n"));
  EXPECT_EQ(dialogs_.Shown(), QStringList{"save: Text documents (*.txt)"});
  ASSERT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).kind, ScriptedPrompter::Kind::Information);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).text, "9 Email Addresses Saved.");
  EXPECT_EQ(status_.Status(1), "Done");
  EXPECT_EQ(status_.Status(2), "");
}

// An address in plain text is not a mailto link, so nothing is found. The old content is replaced,
// not appended to, which leaves the file empty.
TEST_F(EmailSaveTest, PageWithoutLinksGivesAnEmptyFileAndZero) {
  current_page_.source = "<html><body>write to us at info@example.com</body></html>";
  const QString path = PathOf("none.txt");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old content\r\n");
  old.close();
  dialogs_.QueuePath(path);

  Save();

  EXPECT_EQ(FileBytes(path), QByteArray());
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"0 Email Addresses Saved."});
}

// No path is queued, so the dialog returns as cancelled. The earlier "detail" on panel 2 is still
// cleared.
TEST_F(EmailSaveTest, CancelledDialogWritesNothingAndSaysDone) {
  current_page_.source = "<a href=\"mailto:a@b.c\">a</a>";
  status_.SetStatus(2, "detail");
  Save();
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  EXPECT_EQ(status_.Status(1), "Done");
  EXPECT_EQ(status_.Status(2), "");
}

// A file that cannot be opened or written is a failure the user is told
// about, with the reason, never "Done" and a count.
TEST_F(EmailSaveTest, FileErrorsSayWhyAndAreNoSuccess) {
  current_page_.source = "<a href=\"mailto:a@b.c\">a</a>";
  // A missing folder makes the open fail, while /dev/full opens but refuses writes. /dev/full is
  // skipped where the system has no such device.
  for (const QString& path : {PathOf("no/such/dir/mail.txt"), QStringLiteral("/dev/full")}) {
    if (path == "/dev/full" && !QFile::exists(path)) continue;
    SCOPED_TRACE(path.toStdString());
    // A fresh prompter for each path keeps the box count to this one pass.
    prompter_ = ScriptedPrompter();
    dialogs_.QueuePath(path);
    Save();
    ASSERT_EQ(prompter_.AskedBoxes().size(), 1);
    EXPECT_EQ(prompter_.AskedBoxes().at(0).kind, ScriptedPrompter::Kind::Critical);
    const QString text = prompter_.AskedBoxes().at(0).text;
    EXPECT_TRUE(text.startsWith("The e-mail addresses could not be written to " + path + ": "))
        << text.toStdString();
    EXPECT_EQ(status_.Status(1), text);
  }
}

// Panel 2 shows the running count, so the stop lands after the first address. The line already
// written stays in the file, and the count reports 1.
TEST_F(EmailSaveTest, StopDuringTheSaveEndsTheLoopAndKeepsWhatWasWritten) {
  current_page_.source = "<a href=\"mailto:a@b.c\">a</a> <a href=\"mailto:d@e.f\">d</a>";
  QObject::connect(&status_, &StatusModel::StatusChanged, [this](int panel, const QString& text) {
    if (panel == 2 && text == "1") operations_.RequestStop();  // the window is closed
  });
  const QString path = PathOf("stopped.txt");
  dialogs_.QueuePath(path);
  Save();
  EXPECT_EQ(FileBytes(path), QByteArray("a@b.c\r\n"));
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"1 Email Addresses Saved."});
}

// A long page is saved a slice at a time: the event loop runs meanwhile, and
// a second save asked for then is refused without a dialog.
TEST_F(EmailSaveTest, ALongSaveLeavesTheLoopFreeAndRefusesASecondSave) {
  QString page;
  QByteArray expected;
  for (int i = 0; i < 20000; ++i) {
    page += QStringLiteral("<a href=\"mailto:user%1@example.org\">u</a>\n").arg(i);
    expected += "user" + QByteArray::number(i) + "@example.org\r\n";
  }
  current_page_.source = page;
  const QString path = PathOf("many.txt");
  dialogs_.QueuePath(path);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (!save_.Saving()) return;
    ++ticks;
    save_.Save();
  });
  ticker.start(0);
  Save();
  ticker.stop();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(dialogs_.Shown().size(), 1);
  EXPECT_EQ(FileBytes(path), expected);
  EXPECT_EQ(prompter_.AskedTexts(), QStringList{"20000 Email Addresses Saved."});
}

TEST(EmailFromLinkTest, CandidateRules) {
  struct Case {
    const char* rest;
    const char* address;
  };
  const Case cases[] = {
      {"a@b.c\">", "a@b.c"},
      {"a@b.c", "a@b.c"},                        // no quote: the rest of the page
      {"a@b.c>a</a>", ""},                       // "/" before any quote
      {"a\\b@c.d\"", ""},                        // "\"
      {"ab.c@d\"", ""},                          // no "." after the "@"
      {"abc\" x@y.z", ""},                       // the "@" lies beyond the quote
      {"my_name@host_1.example\"", "my_name@host"},
      {"a@b.c?subject=x_y\"", "a@b.c?subject=x"},  // any "_" after the "@" cuts
      {"<b>a@b.c</b>\"", ""},                    // the closing tag's "/"
      {"<a@b.c>\"", ""},                         // only markup: nothing left
      {"a%40b@c.d\"", "a@b@c.d"},
      {"-->a@b.c\"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EmailFromLink(QString::fromUtf8(c.rest)), QString::fromUtf8(c.address)) << c.rest;
  }
}

}  // namespace
}  // namespace kelvane
