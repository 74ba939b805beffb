#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/program_folder.h"
#include "core/run/user_settings.h"
#include "core/setup/file_type_catalogue.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A user with a home of their own, and folders for the program to be in.
class ProgramPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"})
      saved_.append({name, qgetenv(name)});
    qputenv("HOME", Path("home").toUtf8());
    qputenv("XDG_DATA_HOME", Path("home/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", Path("home/config").toUtf8());  // no user-dirs.dirs there
    qputenv("XDG_DATA_DIRS", Path("nowhere").toUtf8());
    QDir().mkpath(Path("home"));
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value.isNull()) qunsetenv(name); else qputenv(name, value);
    }
  }

  QString Path(const QString& relative) const { return root_.filePath(relative); }
  QString UserCatalogue() const { return Path("home/data/kelvane/Filetypes.lst"); }
  QString UserDownload() const { return Path("home/Downloads/Kelvane"); }

  // An installed tree: usr/bin without a catalogue, the default in usr/share/kelvane.
  void Install() {
    QDir().mkpath(Path("usr/bin"));
    WriteAll(Path("usr/share/kelvane/Filetypes.lst"), "gif\t1\nzip\t0\n");
  }

  QTemporaryDir root_;
  QList<std::pair<const char*, QByteArray>> saved_;
};

TEST_F(ProgramPlacesTest, TheBuildFolderAndKelvaneHomeKeepEverythingInTheProgramFolder) {
  Install();
  WriteAll(Path("build/bin/Filetypes.lst"), "gif\t1\n");
  QDir().mkpath(Path("empty/bin"));
  struct Case {
    const char* name;
    QString executable_folder;
    QString home;
    QString folder;
  };
  const Case cases[] = {
      {"build folder", Path("build/bin"), "", Path("build/bin/")},
      {"build folder that lost its catalogue", Path("empty/bin"), "", Path("empty/bin/")},
      {"KELVANE_HOME over a build", Path("build/bin"), Path("elsewhere"), Path("elsewhere/")},
      {"KELVANE_HOME over an installed tree", Path("usr/bin"), Path("elsewhere"),
       Path("elsewhere/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramPlaces places = ProgramPlaces::For(c.executable_folder, c.home);
    EXPECT_FALSE(places.Installed());
    EXPECT_EQ(places.Folder(), c.folder);
    EXPECT_EQ(places.CatalogueFile(), c.folder + "Filetypes.lst");
    EXPECT_EQ(places.CatalogueEditFile(), c.folder + "Filetypes.lst");
    EXPECT_EQ(places.DownloadFolder(), c.folder + "Download");
    EXPECT_EQ(places.FallbackFolder(), c.folder);
  }
}

TEST_F(ProgramPlacesTest, InstalledTheUserFoldersHoldWhatChanges) {
  Install();
  const ProgramPlaces places = ProgramPlaces::For(Path("usr/bin"), "");
  EXPECT_TRUE(places.Installed());
  EXPECT_EQ(places.CatalogueFile(), Path("usr/share/kelvane/Filetypes.lst"));
  EXPECT_EQ(places.CatalogueEditFile(), UserCatalogue());
  EXPECT_EQ(places.DownloadFolder(), UserDownload());
  // Before the download folder exists, a lost destination falls back to the home.
  EXPECT_EQ(places.FallbackFolder(), Path("home/"));
  EXPECT_TRUE(places.MakeDownloadFolder());
  EXPECT_TRUE(QFileInfo(UserDownload()).isDir());
  EXPECT_EQ(places.FallbackFolder(), UserDownload() + "/");
  EXPECT_FALSE(QFileInfo::exists(Path("usr/bin/Download")));
}

TEST_F(ProgramPlacesTest, TheUserDownloadDirectoryNamedInUserDirsIsUsed) {
  Install();
  WriteAll(Path("home/config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n");
  QDir().mkpath(Path("home/Fetched"));
  EXPECT_EQ(ProgramPlaces::For(Path("usr/bin"), "").DownloadFolder(),
            Path("home/Fetched/Kelvane"));
}

TEST_F(ProgramPlacesTest, TheDefaultIsFoundInTheSystemDataFoldersToo) {
  QDir().mkpath(Path("opt/kelvane/bin"));
  WriteAll(Path("system/kelvane/Filetypes.lst"), "gif\t1\n");
  qputenv("XDG_DATA_DIRS", (Path("nowhere") + ':' + Path("system")).toUtf8());
  const ProgramPlaces places = ProgramPlaces::For(Path("opt/kelvane/bin"), "");
  EXPECT_TRUE(places.Installed());
  EXPECT_EQ(places.CatalogueFile(), Path("system/kelvane/Filetypes.lst"));
}

// Help -> Support opens the README that came with the program: beside a
// build's executable, or in the installed data folders; KELVANE_HOME moves
// the user's things, never the program's documents.
TEST_F(ProgramPlacesTest, TheReadmeIsFoundWhereTheProgramShippedIt) {
  Install();
  WriteAll(Path("usr/share/kelvane/README.md"), "# installed");
  WriteAll(Path("build/bin/README.md"), "# built");
  QDir().mkpath(Path("bare/bin"));
  WriteAll(Path("system/kelvane/README.md"), "# system");
  QDir().mkpath(Path("opt/kelvane/bin"));
  const struct {
    const char* name;
    QString executable_folder;
    QString home;
    QString readme;
  } cases[] = {
      {"build folder", Path("build/bin"), "", Path("build/bin/README.md")},
      {"build folder with KELVANE_HOME", Path("build/bin"), Path("elsewhere"),
       Path("build/bin/README.md")},
      {"installed", Path("usr/bin"), "", Path("usr/share/kelvane/README.md")},
      {"installed with KELVANE_HOME", Path("usr/bin"), Path("elsewhere"),
       Path("usr/share/kelvane/README.md")},
      {"a system data folder", Path("opt/kelvane/bin"), "", Path("system/kelvane/README.md")},
  };
  qputenv("XDG_DATA_DIRS", Path("system").toUtf8());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramPlaces::For(c.executable_folder, c.home).ReadmeFile(), c.readme);
  }
  // Nowhere: the place beside the program, which the opener then reports missing.
  qputenv("XDG_DATA_DIRS", Path("nowhere").toUtf8());
  EXPECT_EQ(ProgramPlaces::For(Path("bare/bin"), "").ReadmeFile(), Path("bare/bin/README.md"));
}

TEST_F(ProgramPlacesTest, AReadOnlyProgramFolderIsTreatedAsInstalled) {
  WriteAll(Path("portable/Filetypes.lst"), "gif\t1\n");
  QFile::setPermissions(Path("portable"), QFile::ReadOwner | QFile::ExeOwner);
  const bool read_only = ::access(QFile::encodeName(Path("portable")), W_OK) != 0;
  const ProgramPlaces places = ProgramPlaces::For(Path("portable"), "");
  QFile::setPermissions(Path("portable"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!read_only) GTEST_SKIP() << "this user writes into any folder";
  EXPECT_TRUE(places.Installed());
  EXPECT_EQ(places.CatalogueFile(), Path("portable/Filetypes.lst"));
  EXPECT_EQ(places.CatalogueEditFile(), UserCatalogue());
  EXPECT_EQ(places.DownloadFolder(), UserDownload());
}

// The first edit copies the installed default, with the edit, to the user's
// data folder; from then on the user's copy is read, and the default stays.
TEST_F(ProgramPlacesTest, TheFirstCatalogueEditMakesTheUsersCopy) {
  Install();
  const QByteArray shipped = ReadAll(Path("usr/share/kelvane/Filetypes.lst"));
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  const ProgramPlaces places = ProgramPlaces::For(Path("usr/bin"), "");
  FileTypeCatalogue catalogue(operations, places.CatalogueFile(), places.CatalogueEditFile());
  catalogue.LoadCatalogue();
  ASSERT_EQ(catalogue.List().Count(), 2);
  EXPECT_FALSE(QFileInfo::exists(UserCatalogue()));
  catalogue.List().SetCurrentRow(1);
  catalogue.ToggleFileType();
  ASSERT_TRUE(catalogue.SaveCatalogue());

  EXPECT_EQ(ReadAll(UserCatalogue()), "gif\t1\nzip\t1\n");
  EXPECT_EQ(ReadAll(Path("usr/share/kelvane/Filetypes.lst")), shipped);
  EXPECT_EQ(places.CatalogueFile(), UserCatalogue());
  FileTypeCatalogue reloaded(operations, places.CatalogueFile(), places.CatalogueEditFile());
  reloaded.LoadCatalogue();
  EXPECT_FALSE(reloaded.GetWantedType("a.zip").isEmpty());
}

}  // namespace
}  // namespace kelvane::testing
