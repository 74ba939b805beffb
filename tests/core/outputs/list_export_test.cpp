#include "core/outputs/list_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/harvest/current_page.h"
#include "core/lists/row_list.h"
#include "support/file_bytes.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_prompter.h"

namespace kelvane {
namespace {

using testing::FileBytes;

using testing::ScriptedFileDialogs;
using testing::ScriptedPrompter;

class ListExportTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  CurrentPage current_page_;
  RowList rows_;
  ScriptedPrompter prompter_;
  ScriptedFileDialogs dialogs_;
  ListExport export_{current_page_, rows_, prompter_, dialogs_};
  LocalOpen open_{current_page_, dialogs_};
};

TEST_F(ListExportTest, ThreeRowsGiveFiveLines) {
  current_page_.address = "http://host/index.html";
  // Sizes from a size check are written after their rows.
  rows_.SetSize(rows_.Append("http://host/a.gif"), 12 * 1024);
  rows_.Append("http://host/b.zip");
  rows_.SetSize(rows_.Append(QString::fromUtf8("http://host/caf\xc3\xa9.png")), 300);
  const QString path = PathOf("list.txt");
  QFile old(path);  // a longer file that was there is replaced whole
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(4096, 'x'));
  old.close();
  dialogs_.QueuePath(path);

  export_.Export();

  EXPECT_EQ(FileBytes(path), QByteArray("URL List for http://host/index.html\r\n"
                                      "\r\n"
                                      "http://host/a.gif (12k)\r\n"
                                      "http://host/b.zip\r\n"
                                      "http://host/caf\xc3\xa9.png (300 bytes)\r\n"));
  EXPECT_EQ(dialogs_.Shown(), QStringList{"save: Text documents (*.txt)"});
  ASSERT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).kind, ScriptedPrompter::Kind::Message);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).text, "3 items exported to " + path);
}

TEST_F(ListExportTest, EmptyListOrCancelWritesNothing) {
  dialogs_.QueuePath(PathOf("empty.txt"));
  export_.Export();  // empty list
  rows_.Append("http://host/a.gif");
  export_.Export();  // cancelled
  EXPECT_EQ(dialogs_.Shown().size(), 2);
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
}

TEST_F(ListExportTest, UnwritableFileGivesAClearMessageAndNoCount) {
  rows_.Append("http://host/a.gif");
  const QString path = PathOf("no/such/dir/list.txt");
  dialogs_.QueuePath(path);
  export_.Export();
  ASSERT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).kind, ScriptedPrompter::Kind::Critical);
  // The reason follows the path, so the user learns why.
  const QString text = prompter_.AskedBoxes().at(0).text;
  EXPECT_TRUE(text.startsWith("The list could not be written to " + path + ": "))
      << text.toStdString();
  EXPECT_GT(text.size(), QString("The list could not be written to " + path + ": .").size());
}

TEST_F(ListExportTest, OpenFileOpensTheLocalPageAndTheNextExportNamesIt) {
  QStringList shown;
  QStringList opened;
  open_.SetShowAddress([&shown](const QString& address) { shown << address; });
  open_.SetOpenAddress([this, &opened](const QString& address) {
    opened << address + " current: " + current_page_.address;
    rows_.Append("file:///pages/a.gif");
  });
  current_page_.address = "http://before/";

  open_.OpenFile();  // cancelled
  EXPECT_EQ(current_page_.address, "http://before/");

  const QString page = PathOf("page.html");
  dialogs_.QueuePath(page);
  open_.OpenFile();
  const QString address = "file://" + page;
  ASSERT_TRUE(address.startsWith("file:///"));
  EXPECT_EQ(current_page_.address, address);
  EXPECT_EQ(shown, QStringList{address});
  EXPECT_EQ(opened, QStringList{address + " current: " + address});
  EXPECT_EQ(dialogs_.Shown(),
            (QStringList{"open: Web documents (*.html *.htm);;Text documents (*.txt)",
                         "open: Web documents (*.html *.htm);;Text documents (*.txt)"}));

  const QString list = PathOf("list.txt");
  dialogs_.QueuePath(list);
  export_.Export();
  EXPECT_TRUE(FileBytes(list).startsWith(("URL List for " + address + "\r\n\r\n").toUtf8()));
}

TEST(LocalFileAddressTest, RelativePathsBecomeAbsolute) {
  EXPECT_EQ(LocalFileAddress("/home/u/page.html"), "file:///home/u/page.html");
  EXPECT_EQ(LocalFileAddress("/home/u/a b#1.htm"), "file:///home/u/a b#1.htm");
  EXPECT_EQ(LocalFileAddress("page.html"), "file://" + QDir::currentPath() + "/page.html");
}

}  // namespace
}  // namespace kelvane
