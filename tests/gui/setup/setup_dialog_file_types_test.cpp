/*
 * Drives the File Types tab of the setup dialog against a catalogue file written by the fixture.
 * Each gesture must change the shown list at once but reach the file only through OK or Save. The
 * helpers act on the dialog by object name: Press triggers a named action, Click sets the current
 * row and emits clicked, and Space sends a space key press to the list. Prompter answers are
 * queued before a gesture and every prompt shown is recorded, so a test can count the questions
 * and messages. The file holds one extension per line with a 0 or 1 flag after a tab.
 */
#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QDir>
#include <functional>

#include "core/setup/file_type_catalogue.h"
#include "gui/setup/setup_test_support.h"
#include "gui/setup_dialog.h"

namespace kelvane {
namespace {

class FileTypesTab : public SetupFixture {
 public:
  QListView* List(SetupDialog& dialog) { return dialog.findChild<QListView*>("fileTypesList"); }
  // An assertion inside a void helper only returns from the helper, so a missing action fails the
  // test while the caller keeps running.
  void Press(SetupDialog& dialog, const char* button) {
    QAction* action = dialog.findChild<QAction*>(QString::fromLatin1(button));
    ASSERT_NE(action, nullptr) << button;
    action->trigger();
  }
  void Click(SetupDialog& dialog, int row) {
    QListView* list = List(dialog);
    const QModelIndex index = list->model()->index(row, 0);
    list->setCurrentIndex(index);
    // Setting the current index emits no clicked signal, so the signal is emitted by hand to reach
    // the tab's click handler.
    emit list->clicked(index);
  }
  void Space(SetupDialog& dialog, int row) {
    QListView* list = List(dialog);
    list->setCurrentIndex(list->model()->index(row, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(list, &press);
  }
};

// Each gesture on the tab shows at once and reaches the file with OK.
TEST_F(FileTypesTab, EveryGestureIsWrittenByOk) {
  // gif is flagged 1, txt 0 and mail 1; every case starts from this file so the cases stay
  // independent.
  const QByteArray start = "gif\t1\ntxt\t0\nmail\t1\n";
  // In "new asks once" only the first answer is taken, and .Jpg is written as jpg. In "new with a
  // listed type" TXT matches the listed txt, so the file stays as it began.
  const struct {
    const char* name;
    QStringList answers;
    std::function<void(FileTypesTab&, SetupDialog&)> gesture;
    QByteArray file;
    // inputs is how many prompts the gesture must raise, and answers are what the prompter
    // returns, in order.
    int inputs;
  } cases[] = {
      {"click", {}, [](auto& t, auto& d) { t.Click(d, 1); }, "gif\t1\ntxt\t1\nmail\t1\n", 0},
      {"space", {}, [](auto& t, auto& d) { t.Space(d, 0); }, "gif\t0\ntxt\t0\nmail\t1\n", 0},
      {"new asks once", {".Jpg", "png"}, [](auto& t, auto& d) { t.Press(d, "New"); },
       "gif\t1\ntxt\t0\nmail\t1\njpg\t1\n", 1},
      {"new with a listed type", {"TXT"}, [](auto& t, auto& d) { t.Press(d, "New"); }, start, 1},
      {"delete current", {}, [](auto& t, auto& d) {
         // Delete acts on the current row, so row 0, gif, is made current first.
         t.List(d)->setCurrentIndex(t.List(d)->model()->index(0, 0));
         t.Press(d, "Delete");
       }, "txt\t0\nmail\t1\n", 0},
      {"none", {}, [](auto& t, auto& d) { t.Press(d, "None"); }, "gif\t0\ntxt\t0\nmail\t0\n", 0},
      {"all", {}, [](auto& t, auto& d) { t.Press(d, "All"); }, "gif\t1\ntxt\t1\nmail\t1\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is rewritten and the prompter cleared on each pass, so no case sees another's
    // answers or prompts.
    WriteCatalogue(start);
    prompter_.answers = c.answers;
    prompter_.shown.clear();
    SetupDialog dialog(Context());
    c.gesture(*this, dialog);
    EXPECT_EQ(ReadCatalogue(), start);  // not before OK
    EXPECT_EQ(prompter_.shown.size(), c.inputs);
    // Each prompt a New raises is recorded as title and question joined by a bar.
    for (const QString& shown : prompter_.shown)
      EXPECT_EQ(shown, "File Type|Enter file extension:");

    // Each row shows the glyph of its flag.
    const FileTypeCatalogue& catalogue = owner_.Get().Catalogue();
    // Rows are compared by pixmap cache key, so a row's picture must share the very pixmap Glyph
    // returns for its flag, not merely an equal image.
    for (int row = 0; row < catalogue.List().Count(); ++row) {
      const qint64 shown = catalogue.List().Picture(row).value<QPixmap>().cacheKey();
      EXPECT_EQ(shown,
                catalogue.Glyph(catalogue.List().Number(row) == 1).value<QPixmap>().cacheKey());
    }
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(ReadCatalogue(), c.file);
    EXPECT_EQ(prompter_.shown.size(), c.inputs);  // OK said nothing
  }
}

TEST_F(FileTypesTab, OkRewritesTheFileInItsOwnFormAndSaveWritesAtOnce) {
  // The file starts with a space separator and CRLF endings; OK writes it back with tabs and LF
  // endings.
  WriteCatalogue("gif 1\r\ntxt\t0\r\n");
  {
    SetupDialog dialog(Context());
    Press(dialog, "Delete");  // no current row: nothing goes
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(ReadCatalogue(), "gif\t1\ntxt\t0\n");
  }
  SetupDialog dialog(Context());
  Press(dialog, "None");
  // Save writes while the dialog stays open, with no OK.
  Press(dialog, "Save");
  EXPECT_EQ(ReadCatalogue(), "gif\t0\ntxt\t0\n");
  // Neither None nor Save raises any prompt.
  EXPECT_TRUE(prompter_.shown.isEmpty());
}

// OK tells when the file types could not be written, and where.
TEST_F(FileTypesTab, AFailedWriteIsReported) {
  WriteCatalogue("gif\t1\n");
  SetupDialog dialog(Context());
  Press(dialog, "None");
  // The file is replaced by a folder at the same path after the dialog has read it, so the write
  // at OK fails.
  ASSERT_TRUE(QFile::remove(CataloguePath()));
  ASSERT_TRUE(QDir().mkpath(CataloguePath()));  // a folder where the file goes
  dialog.findChild<QPushButton*>("cmdOK")->click();
  // The single message names the catalogue path.
  EXPECT_EQ(prompter_.shown,
            QStringList{"Could not save the file types to " + CataloguePath() + "."});
}

TEST_F(FileTypesTab, GlyphsDifferAndANewTypeIsShownWanted) {
  WriteCatalogue("gif\t0\n");
  SetupDialog dialog(Context());
  const FileTypeCatalogue& catalogue = owner_.Get().Catalogue();
  // The wanted glyph must be a 16 by 16 pixmap whose image differs from the not-wanted one.
  const QPixmap wanted = catalogue.Glyph(true).value<QPixmap>();
  const QPixmap not_wanted = catalogue.Glyph(false).value<QPixmap>();
  ASSERT_FALSE(wanted.isNull());
  EXPECT_EQ(wanted.deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_NE(wanted.toImage(), not_wanted.toImage());

  // The answer zip is added as row 1, made current and shown with the wanted glyph.
  prompter_.answers = {"zip"};
  Press(dialog, "New");
  QListView* list = List(dialog);
  const QModelIndex added = list->model()->index(1, 0);
  EXPECT_EQ(added.data().toString(), "zip");
  EXPECT_EQ(list->currentIndex(), added);
  EXPECT_EQ(added.data(Qt::DecorationRole).value<QPixmap>().cacheKey(), wanted.cacheKey());
}

TEST_F(FileTypesTab, ClosingDiscardsTheCatalogueAndTheNextUseReadsTheFile) {
  WriteCatalogue("gif\t1\n");
  {
    SetupDialog dialog(Context());
    // The dialog is shown so that close() goes through the dialog's normal close path.
    dialog.show();
    Press(dialog, "None");
    dialog.close();
    // Closing without OK drops the held state, so the None press is lost.
    EXPECT_FALSE(owner_.Exists());
  }
  WriteCatalogue("gif\t1\nzip\t1\n");  // changed behind the program's back
  // With no state held, the lookup reads the changed file anew and finds zip, returned in upper
  // case.
  EXPECT_EQ(owner_.GetWantedType("a.zip"), "ZIP");
}

}  // namespace
}  // namespace kelvane
