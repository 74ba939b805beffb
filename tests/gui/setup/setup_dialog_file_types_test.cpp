#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QPixmap>
#include <functional>

#include "core/setup/file_type_catalogue.h"
#include "gui/setup/setup_test_support.h"
#include "gui/setup_dialog.h"

namespace kelvane {
namespace {

class FileTypesTab : public SetupFixture {
 public:
  QListView* List(SetupDialog& dialog) { return dialog.findChild<QListView*>("fileTypesList"); }
  void Press(SetupDialog& dialog, const char* button) {
    QAction* action = dialog.findChild<QAction*>(QString::fromLatin1(button));
    ASSERT_NE(action, nullptr) << button;
    action->trigger();
  }
  void Click(SetupDialog& dialog, int row) {
    QListView* list = List(dialog);
    const QModelIndex index = list->model()->index(row, 0);
    list->setCurrentIndex(index);
    emit list->clicked(index);
  }
  void Space(SetupDialog& dialog, int row) {
    QListView* list = List(dialog);
    list->setCurrentIndex(list->model()->index(row, 0));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QCoreApplication::sendEvent(list, &press);
  }
};

// Each gesture on the tab, and the file right after it.
TEST_F(FileTypesTab, EveryGestureIsOnDiskAtOnce) {
  const QByteArray start = "gif\t1\ntxt\t0\nmail\t1\n";
  const struct {
    const char* name;
    QStringList answers;
    std::function<void(FileTypesTab&, SetupDialog&)> gesture;
    QByteArray file;
    int inputs;
  } cases[] = {
      {"click", {}, [](auto& t, auto& d) { t.Click(d, 1); }, "gif\t1\ntxt\t1\nmail\t1\n", 0},
      {"space", {}, [](auto& t, auto& d) { t.Space(d, 0); }, "gif\t0\ntxt\t0\nmail\t1\n", 0},
      {"new", {".Jpg", "TXT", "png", ""}, [](auto& t, auto& d) { t.Press(d, "New"); },
       "gif\t1\ntxt\t0\nmail\t1\njpg\t1\npng\t1\n", 4},
      {"delete current", {}, [](auto& t, auto& d) {
         t.List(d)->setCurrentIndex(t.List(d)->model()->index(0, 0));
         t.Press(d, "Delete");
       }, "txt\t0\nmail\t1\n", 0},
      {"none", {}, [](auto& t, auto& d) { t.Press(d, "None"); }, "gif\t0\ntxt\t0\nmail\t0\n", 0},
      {"all", {}, [](auto& t, auto& d) { t.Press(d, "All"); }, "gif\t1\ntxt\t1\nmail\t1\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCatalogue(start);
    prompter_.answers = c.answers;
    prompter_.shown.clear();
    SetupDialog dialog(Context());
    c.gesture(*this, dialog);
    EXPECT_EQ(ReadCatalogue(), c.file);
    EXPECT_EQ(prompter_.shown.size(), c.inputs);
    for (const QString& shown : prompter_.shown)
      EXPECT_EQ(shown, "File Type|Enter file extension :");

    // Each row shows the glyph of its flag.
    const FileTypeCatalogue& catalogue = owner_.Get().Catalogue();
    for (int row = 0; row < catalogue.List().Count(); ++row) {
      const qint64 shown = catalogue.List().Picture(row).value<QPixmap>().cacheKey();
      EXPECT_EQ(shown,
                catalogue.Glyph(catalogue.List().Number(row) == 1).value<QPixmap>().cacheKey());
    }
  }
}

TEST_F(FileTypesTab, DeleteWithoutACurrentRowStillRewritesTheFile) {
  WriteCatalogue("gif 1\r\ntxt\t0\r\n");
  SetupDialog dialog(Context());
  Press(dialog, "Delete");
  EXPECT_EQ(ReadCatalogue(), "gif\t1\ntxt\t0\n");
}

TEST_F(FileTypesTab, GlyphsDifferAndANewTypeIsShownWanted) {
  WriteCatalogue("gif\t0\n");
  SetupDialog dialog(Context());
  const FileTypeCatalogue& catalogue = owner_.Get().Catalogue();
  const QPixmap wanted = catalogue.Glyph(true).value<QPixmap>();
  const QPixmap not_wanted = catalogue.Glyph(false).value<QPixmap>();
  ASSERT_FALSE(wanted.isNull());
  EXPECT_EQ(wanted.deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_NE(wanted.toImage(), not_wanted.toImage());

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
    dialog.show();
    Press(dialog, "None");
    dialog.close();
    EXPECT_FALSE(owner_.Exists());
  }
  WriteCatalogue("gif\t1\nzip\t1\n");  // changed behind the program's back
  EXPECT_EQ(owner_.GetWantedType("a.zip"), "ZIP");
}

}  // namespace
}  // namespace kelvane
