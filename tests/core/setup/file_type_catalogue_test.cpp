/*
 * Tests FileTypeCatalogue, which loads extensions with a wanted flag from a file, answers
 * GetWantedType for a name, and edits its rows in a RowList that only SaveCatalogue writes back.
 * Lookups depend on Operations, whose stop request changes how a name is read. SetupStateOwner
 * builds the setup state on its first query and drops it on Discard, so the next query loads the
 * file again. The fixture writes the file in a temporary folder and reloads the same catalogue
 * through Loaded.
 */
#include "core/setup/file_type_catalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/setup/setup_state.h"

namespace kelvane {
namespace {

// Answers input boxes from a script; an exhausted script answers as Cancel.
class ScriptedPrompter : public Prompter {
 public:
  explicit ScriptedPrompter(QStringList answers = {}) : answers_(std::move(answers)) {}
  // Every message box is answered Ok; only input boxes follow the script.
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  // Checks the extension prompt and counts calls, so a test can see how often New asked.
  QString Input(const QString& prompt, const QString& title, const QString&) override {
    EXPECT_EQ(prompt, "Enter file extension:");
    EXPECT_EQ(title, "File Type");
    ++inputs_;
    return answers_.isEmpty() ? QString() : answers_.takeFirst();
  }
  int inputs_ = 0;

 private:
  QStringList answers_;
};

// catalogue_ is built from operations_ and Path(), so dir_ and operations_ must be declared above
// it.
class Catalogue : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath("Filetypes.lst"); }
  void WriteFile(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray ReadFile() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Each call rewrites the file and reloads the same catalogue_, replacing its rows.
  FileTypeCatalogue& Loaded(const QByteArray& bytes) {
    WriteFile(bytes);
    catalogue_.LoadCatalogue();
    return catalogue_;
  }

  QTemporaryDir dir_;
  Operations operations_;
  FileTypeCatalogue catalogue_{operations_, Path()};
};

TEST_F(Catalogue, WantedTypeOfNamesAndDottedTypes) {
  // txt, gz and mail are wanted and gif is not, and the last row has no extension.
  Loaded("txt\t1\ngz\t1\nmail\t1\ngif\t0\n\t1\n");
  const struct {
    const char* text;
    const char* type;
  } cases[] = {
      {"readme.txt", "TXT"},   {"  notes.Txt  ", "TXT"}, {"Readme.TXT", "TXT"},
      {"archive.tar.gz", "GZ"}, {".MAIL", "MAIL"},      {".gz", "gz"},
      {".tar.gz", ""},          {"README", ""},         {"", ""},
      {"name.", ""},            {".", ""},              {"picture.gif", ""},
      {".gif", ""},             {"page.html", ""},      {" .txt", "TXT"},
  };
  // A name is matched on the text after its last dot in any case, and the type comes back
  // upper-cased. A text that starts with a dot and has no other dot is taken as a type and
  // returned as written, though a blank before the dot, as in " .txt", makes it a name again. An
  // empty, unwanted or missing extension gives nothing, as does ".tar.gz".
  for (const auto& c : cases) EXPECT_EQ(catalogue_.GetWantedType(c.text), c.type) << c.text;
}

TEST_F(Catalogue, AStopRequestLooksAtTheWholeName) {
  Loaded("txt\t1\ngz\t1\n");
  operations_.RequestStop();
  // With a stop requested, the type comes back as listed in lower case, and a name with two dots
  // finds nothing.
  EXPECT_EQ(catalogue_.GetWantedType("readme.txt"), "txt");
  EXPECT_EQ(catalogue_.GetWantedType("archive.tar.gz"), "");
  EXPECT_EQ(catalogue_.GetWantedType(".gz"), "gz");
}

TEST_F(Catalogue, MissingOrDamagedFileNeverCrashes) {
  // With no file, the catalogue is empty and loading creates no file.
  catalogue_.LoadCatalogue();  // no file at all: an empty catalogue, nothing wanted
  EXPECT_EQ(catalogue_.List().Count(), 0);
  EXPECT_EQ(catalogue_.GetWantedType("index.html"), "");
  EXPECT_EQ(ReadFile(), "<missing>");  // loading writes nothing

  static const char damaged[] = "gif\t1\n\0\xff\xfe junk \x01\n\t\t\t\nhtml\t1\n";
  // Junk lines between good rows leave the good rows readable.
  Loaded(QByteArray(damaged, sizeof(damaged) - 1));
  EXPECT_EQ(catalogue_.GetWantedType("a.gif"), "GIF");
  EXPECT_EQ(catalogue_.GetWantedType("a.html"), "HTML");
}

TEST_F(Catalogue, ShippedCatalogueRoundTripsUnchanged) {
  QFile shipped(QStringLiteral(KELVANE_SOURCE_DIR "/data/Filetypes.lst"));
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray bytes = shipped.readAll();
  // Loading and then saving the shipped file must give back its exact bytes, so the save format
  // matches that file.
  Loaded(bytes);
  for (const char* name : {"a.htm", "a.HTML", "a.php", "a.jpg", "a.zip", "a.pdf", "a.mp3",
                           "a.mpg", "a.class", "a.jar", "a.cab", ".MAIL"})
    EXPECT_NE(catalogue_.GetWantedType(name), "") << name;
  for (const char* name : {"a.css", "a.js"}) {
    EXPECT_EQ(catalogue_.GetWantedType(name), "") << name;
    // css and js are listed but not wanted: Find on the text after "a." still finds their rows.
    EXPECT_GE(catalogue_.List().Find(QString(name).mid(2)), 0) << name;
  }
  ASSERT_TRUE(catalogue_.SaveCatalogue());
  EXPECT_EQ(ReadFile(), bytes);
}

// Each edit leaves the file alone until the catalogue is saved, which then
// writes the rows as the edit left them.
TEST_F(Catalogue, EditsAreWrittenOnlyBySaving) {
  // The CRLF line end, the blank line and the space separator are all rewritten on save, as
  // unchanged shows.
  const QByteArray start = "gif\t1\ntxt\t0\r\n\ncss 0\n";  // hand-edited, so a rewrite shows
  const QByteArray unchanged = "gif\t1\ntxt\t0\ncss\t0\n";
  const struct {
    const char* name;
    int current_row;
    QStringList answers;
    std::function<void(FileTypeCatalogue&, Prompter&)> edit;
    QByteArray saved;
    int current_after;
  } cases[] = {
      {"toggle a wanted row", 0, {},
       [](FileTypeCatalogue& c, Prompter&) { c.ToggleFileType(); },
       "gif\t0\ntxt\t0\ncss\t0\n", 0},
      {"toggle an unwanted row", 2, {},
       [](FileTypeCatalogue& c, Prompter&) { c.ToggleFileType(); },
       "gif\t1\ntxt\t0\ncss\t1\n", 2},
      {"toggle without a current row", -1, {},
       [](FileTypeCatalogue& c, Prompter&) { c.ToggleFileType(); }, unchanged, -1},
      {"New with .Jpg", -1, {".Jpg", "never asked"},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); },
       "gif\t1\ntxt\t0\ncss\t0\njpg\t1\n", 3},
      {"New with a listed type shows it", -1, {"TXT", "never asked"},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); }, unchanged, 1},
      {"New with a listed type after a dot", 0, {".css"},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); }, unchanged, 2},
      {"New with an empty answer", 1, {""},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); }, unchanged, 1},
      {"New with a single dot adds nothing", -1, {".", "never asked"},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); }, unchanged, -1},
      {"New keeps inner dots and blanks", -1, {"..Tar Gz"},
       [](FileTypeCatalogue& c, Prompter& p) { c.AddFileType(p); },
       "gif\t1\ntxt\t0\ncss\t0\n.tar gz\t1\n", 3},
      {"All", 1, {},
       [](FileTypeCatalogue& c, Prompter&) { c.SetAllFileTypes(true); },
       "gif\t1\ntxt\t1\ncss\t1\n", 1},
      {"None", -1, {},
       [](FileTypeCatalogue& c, Prompter&) { c.SetAllFileTypes(false); },
       "gif\t0\ntxt\t0\ncss\t0\n", -1},
      {"Delete the current row", 1, {},
       [](FileTypeCatalogue& c, Prompter&) { c.DeleteFileType(); }, "gif\t1\ncss\t0\n", -1},
      {"Delete without a current row", -1, {},
       [](FileTypeCatalogue& c, Prompter&) { c.DeleteFileType(); }, unchanged, -1},
  };
  // Toggling flips the current row's flag. New drops one leading dot, lower-cases the rest and
  // appends a wanted row that becomes current, or makes an already listed row current instead. An
  // empty or single-dot answer adds nothing. All and None set every flag and keep the current row.
  // Delete removes the current row and leaves none current.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileTypeCatalogue& catalogue = Loaded(start);
    catalogue.List().SetCurrentRow(c.current_row);
    ScriptedPrompter prompter(c.answers);
    c.edit(catalogue, prompter);
    EXPECT_EQ(ReadFile(), start);
    // The second scripted answer is never used, since New asks only once.
    EXPECT_EQ(prompter.inputs_, c.answers.isEmpty() ? 0 : 1);  // New asks once
    EXPECT_EQ(catalogue.List().CurrentRow(), c.current_after);
    ASSERT_TRUE(catalogue.SaveCatalogue());
    EXPECT_EQ(ReadFile(), c.saved);
  }
}

TEST_F(Catalogue, NewTypeIsWantedSelectedCurrentAndShowsItsGlyph) {
  // Glyphs set before loading are given to rows on load: checked for wanted rows, clear for
  // unwanted ones.
  catalogue_.SetGlyphs(QStringLiteral("clear"), QStringLiteral("checked"));
  FileTypeCatalogue& catalogue = Loaded("gif\t1\ntxt\t0\n");
  EXPECT_EQ(catalogue.List().Picture(0), "checked");
  EXPECT_EQ(catalogue.List().Picture(1), "clear");
  // Adding a type replaces the earlier selection with the new row.
  catalogue.List().SetSelected(0, true);
  ScriptedPrompter prompter({"Jpg"});
  catalogue.AddFileType(prompter);
  const RowList& list = catalogue.List();
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.CurrentRow(), 2);
  EXPECT_EQ(list.SelectedRows(), QList<int>({2}));
  EXPECT_EQ(list.Picture(2), "checked");
  EXPECT_EQ(catalogue.GetWantedType("photo.JPG"), "JPG");

  // Toggling and All update each row's glyph along with its flag.
  catalogue.ToggleFileType();
  EXPECT_EQ(list.Picture(2), "clear");
  EXPECT_EQ(catalogue.GetWantedType("photo.JPG"), "");
  catalogue.SetAllFileTypes(true);
  for (int row = 0; row < list.Count(); ++row) EXPECT_EQ(list.Picture(row), "checked") << row;
}

TEST_F(Catalogue, AFailedSaveKeepsTheChangeInMemory) {
  // The folder does not exist, so saving fails, yet the added type stays wanted in memory.
  FileTypeCatalogue catalogue(operations_, dir_.filePath("no/such/dir/Filetypes.lst"));
  catalogue.LoadCatalogue();
  ScriptedPrompter prompter({"gif"});
  catalogue.AddFileType(prompter);
  EXPECT_FALSE(catalogue.SaveCatalogue());
  EXPECT_EQ(catalogue.GetWantedType("a.gif"), "GIF");
}

TEST_F(Catalogue, SetupStateIsMadeAtTheFirstTestAndLoadedAgainAfterDiscard) {
  WriteFile("gif\t1\n");
  SetupStateOwner owner(operations_, Path());
  owner.SetGlyphs(QStringLiteral("clear"), QStringLiteral("checked"));
  // The state is made only by the first query.
  EXPECT_FALSE(owner.Exists());
  EXPECT_EQ(owner.GetWantedType("a.gif"), "GIF");
  ASSERT_TRUE(owner.Exists());
  EXPECT_EQ(owner.Get().Catalogue().List().Picture(0), "checked");

  owner.Get().Catalogue().SetAllFileTypes(false);
  ASSERT_TRUE(owner.Get().Catalogue().SaveCatalogue());
  // Discard drops the state, so the next query loads the file again and sees the saved all-off
  // edit.
  owner.Discard();
  EXPECT_FALSE(owner.Exists());
  EXPECT_EQ(owner.GetWantedType("a.gif"), "");  // the edit came back from the file
  WriteFile("gif\t1\n");
  EXPECT_EQ(owner.GetWantedType("a.gif"), "");  // the live state is not re-read
  owner.Discard();
  // After a second Discard, the rewritten file is read.
  EXPECT_EQ(owner.GetWantedType("a.gif"), "GIF");
}

TEST_F(Catalogue, SetupStateFindsTheCatalogueInTheProgramFolder) {
  WriteFile("zip\t1\n");
  const QByteArray saved = qgetenv("KELVANE_HOME");
  qputenv("KELVANE_HOME", dir_.path().toUtf8());
  // Without a path, the owner looks for Filetypes.lst in the folder KELVANE_HOME names.
  SetupStateOwner owner(operations_);
  EXPECT_EQ(owner.GetWantedType("a.zip"), "ZIP");
  EXPECT_EQ(owner.Get().Catalogue().FilePath(), Path());
  // The variable is put back as it was, or unset if it had no value, so later tests see the same
  // environment.
  if (saved.isNull()) {
    qunsetenv("KELVANE_HOME");
  } else {
    qputenv("KELVANE_HOME", saved);
  }
}

}  // namespace
}  // namespace kelvane
