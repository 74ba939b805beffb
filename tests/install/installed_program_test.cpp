/*
 * Installs the built programs once per suite with cmake --install into a temporary DESTDIR under
 * the prefix /usr, records the installed tree and makes its folders read-only. Each test then runs
 * the installed binaries with an empty temporary home and XDG folders, checking version output, a
 * download, a catalogue edit, the desktop entry and metainfo, the README, icons and the man page.
 * The user variables go both into the child environment and into this process, so in-process code
 * such as ProgramPlaces and FileTypeCatalogue resolves the same user folders. TearDown restores
 * them and checks that the installed tree is unchanged.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QHash>
#include <QTemporaryDir>

#include "core/harvest/current_page.h"
#include "core/run/operations.h"
#include "core/run/program_folder.h"
#include "core/run/user_settings.h"
#include "core/setup/file_type_catalogue.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/scripted_prompter.h"

namespace kelvane::testing {
namespace {

// Outcome of one child process; the output fields hold whatever was buffered, even after a kill.
struct Ran {
  int exit_code = -1;  // -1: crashed, or did not end in time
  QString out;
  QString err;
};

// Waits up to 120000 ms (two minutes). If the process does not start or does not end in time, it
// is killed and reaped, and exit_code stays -1. A crash also leaves -1, because the code is taken
// only on NormalExit.
Ran RunProgram(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  Ran ran;
  if (!process.waitForStarted() || !process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    ran.exit_code = process.exitCode();
  }
  ran.out = QString::fromUtf8(process.readAllStandardOutput());
  ran.err = QString::fromUtf8(process.readAllStandardError());
  return ran;
}

// A file that cannot be opened reads as an empty array, so comparing it against expected bytes
// fails instead of throwing.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under `root`, relative to it.
QStringList Tree(const QString& root) {
  // Hidden entries are included, so dot-files the programs might add also show up in the
  // before/after comparison.
  QStringList entries;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) entries << QDir(root).relativeFilePath(it.next());
  // Sorted, so two listings compare equal regardless of the iterator's order.
  entries.sort();
  return entries;
}

// The keys of a desktop entry's main group ("Key=Value" lines).
QHash<QString, QString> DesktopEntryKeys(const QString& path) {
  QHash<QString, QString> keys;
  bool in_entry = false;
  for (const QByteArray& line : ReadAll(path).split('\n')) {
    // Every group header sets the flag, so keys from groups after the main one are ignored.
    if (line.startsWith('[')) in_entry = line == "[Desktop Entry]";
    const qsizetype equals = line.indexOf('=');
    // The key is the text before the first '=', and a line starting with '=' is skipped. For
    // example, "Exec=a=b" gives key Exec and value "a=b".
    if (in_entry && equals > 0)
      keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
  }
  return keys;
}

// Only folders are changed, the root included: each gets r-x for all, plus owner write when
// writable. Without write permission on a folder, no entry in it can be created, removed or
// renamed.
void SetWritable(const QString& root, bool writable) {
  const QFile::Permissions dir_permissions = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  QStringList dirs{root};
  QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) dirs << it.next();
  for (const QString& dir : dirs)
    QFile::setPermissions(dir, writable ? dir_permissions | QFile::WriteOwner : dir_permissions);
}

// The programs as `cmake --install` puts them under /usr, staged in a
// temporary DESTDIR whose folders are then made read-only, and a user with an
// empty home of their own.
class InstalledProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Heap-allocated so the stage lives across every test of the suite and is deleted only in
    // TearDownTestSuite.
    stage_ = new QTemporaryDir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", stage_->path());
    // An install failure is not asserted here; each test's SetUp asserts it, printing the install
    // output.
    install_ = RunProgram(QStringLiteral(KELVANE_CMAKE_COMMAND),
                          {"--install", KELVANE_BINARY_DIR, "--prefix", "/usr"}, env);
    // Recorded before the folders turn read-only; TearDown compares against this list after each
    // test.
    installed_tree_ = Tree(Usr());
    SetWritable(Usr(), false);
  }
  static void TearDownTestSuite() {
    // Write permission comes back first, otherwise the temporary directory could not delete the
    // staged tree.
    SetWritable(Usr(), true);
    delete stage_;
  }

  void SetUp() override {
    ASSERT_EQ(install_.exit_code, 0) << install_.out.toStdString() << install_.err.toStdString();
    ASSERT_TRUE(user_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    // Removed so the programs run with no display and no inherited KELVANE_HOME.
    env_.remove("KELVANE_HOME");
    env_.remove("DISPLAY");
    env_.remove("WAYLAND_DISPLAY");
    env_.remove("QT_QPA_PLATFORM");
    for (const auto& [name, value] : UserVariables()) {
      env_.insert(name, value);
      // qgetenv gives a null array for an unset variable, and TearDown relies on that to unset the
      // variable rather than set it to empty.
      saved_.append({name, qgetenv(name.toUtf8().constData())});
      qputenv(name.toUtf8().constData(), value.toUtf8());
    }
  }
  void TearDown() override {
    // Restores this process's own environment; env_ is per test and needs no undoing.
    for (const auto& [name, value] : saved_) {
      if (value.isNull()) qunsetenv(name.toUtf8().constData());
      else qputenv(name.toUtf8().constData(), value);
    }
    // Whatever the programs did, the installed tree is as installed.
    EXPECT_EQ(Tree(Usr()), installed_tree_);
  }

  // XDG_DATA_DIRS points at a folder this fixture never creates, keeping the system's data folders
  // out of the search path.
  QList<std::pair<QString, QString>> UserVariables() const {
    return {{"HOME", user_.path()},
            {"XDG_CONFIG_HOME", user_.filePath(".config")},
            {"XDG_DATA_HOME", user_.filePath(".local/share")},
            {"XDG_DATA_DIRS", user_.filePath("no-system-data")},
            {"KELVANE_CONFIG_DIR", user_.filePath("settings")}};
  }

  // The staged /usr inside the temporary stage, not the real one.
  static QString Usr() { return stage_->filePath("usr"); }
  static QString Bin(const QString& name) { return Usr() + "/bin/" + name; }
  static QString Share(const QString& path) { return Usr() + "/share/" + path; }
  // Where an edit of the read-only installed catalogue is expected to land.
  QString UserCatalogue() const { return user_.filePath(".local/share/kelvane/Filetypes.lst"); }

  Ran Cli(const QStringList& arguments) { return RunProgram(Bin("kelvane-cli"), arguments, env_); }

  // Shared by every test in the suite; defined below.
  static QTemporaryDir* stage_;
  static Ran install_;
  static QStringList installed_tree_;
  QTemporaryDir user_;
  QProcessEnvironment env_;
  QList<std::pair<QString, QByteArray>> saved_;
};

QTemporaryDir* InstalledProgramTest::stage_ = nullptr;
Ran InstalledProgramTest::install_;
QStringList InstalledProgramTest::installed_tree_;

TEST_F(InstalledProgramTest, BothProgramsSayTheirVersionWithoutADisplay) {
  const Ran cli = Cli({"--version"});
  EXPECT_EQ(cli.exit_code, 0);
  EXPECT_EQ(cli.out, QStringLiteral("kelvane-cli %1\n").arg(KELVANE_VERSION));
  const Ran window = RunProgram(Bin("Kelvane"), {"--version"}, env_);
  EXPECT_EQ(window.exit_code, 0) << window.err.toStdString();
  EXPECT_EQ(window.out, QStringLiteral("Kelvane! %1\n").arg(KELVANE_VERSION));
}

TEST_F(InstalledProgramTest, ARetrievalLandsInTheUsersDownloadFolder) {
  HttpTestServer server;
  QString error;
  ASSERT_TRUE(server.Start(&error)) << error.toStdString();
  // 70000 bytes, so the retrieval is more than a trivial single read.
  const QByteArray body = PatternBytes(70000);
  server.WriteFile("picture.png", body);

  const Ran ran = Cli({"get", "--quiet", server.Url("/picture.png").toString()});
  const QString stored = user_.filePath("Downloads/Kelvane/picture.png");
  EXPECT_EQ(ran.exit_code, 0) << ran.err.toStdString();
  // kelvane-cli prints the stored path on standard output; the file goes under the temporary
  // home's Downloads/Kelvane.
  EXPECT_EQ(ran.out, stored + "\n");
  EXPECT_EQ(ReadAll(stored), body);
}

// The edit runs the program's own catalogue code against the installed tree
// (the window has no scripted way in); the installed kelvane-cli then reads
// the user's copy it made.
TEST_F(InstalledProgramTest, TheCatalogueEditLandsInTheUsersDataFolder) {
  QFile page(user_.filePath("page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<a href='a.gif'>a</a> <a href='b.xyz'>b</a>");
  page.close();
  const QString address = "file://" + page.fileName();
  const QString gif_row = "file://" + user_.filePath("a.gif") + "\t.gif";
  const QString xyz_row = "file://" + user_.filePath("b.xyz") + "\t.xyz";
  // Before the edit only the .gif link is listed; .xyz is not in the installed catalogue.
  EXPECT_EQ(Cli({"list", "-q", address}).out, gif_row + "\n");

  // Placed as if running from the staged bin folder, with an empty second argument. The catalogue
  // then resolves into the read-only share folder, so the edit must go to CatalogueEditFile.
  const ProgramPlaces places = ProgramPlaces::For(Usr() + "/bin", QString());
  ASSERT_TRUE(places.Installed());
  ASSERT_EQ(places.CatalogueFile(), Share("kelvane/Filetypes.lst"));
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  FileTypeCatalogue catalogue(operations, places.CatalogueFile(), places.CatalogueEditFile());
  catalogue.LoadCatalogue();
  ScriptedPrompter prompter;
  // The queued answer serves as the prompt's input, adding the type xyz.
  prompter.QueueInput("xyz");
  catalogue.AddFileType(prompter);
  ASSERT_TRUE(catalogue.SaveCatalogue());

  // The user's copy is the full installed list with the new row "xyz\t1" appended.
  EXPECT_EQ(ReadAll(UserCatalogue()),
            ReadAll(QStringLiteral(KELVANE_SOURCE_DIR "/data/Filetypes.lst")) + "xyz\t1\n");
  const Ran listed = Cli({"list", "-q", address});
  EXPECT_EQ(listed.out, gif_row + "\n" + xyz_row + "\n") << listed.err.toStdString();
}

TEST_F(InstalledProgramTest, TheDesktopEntryAndMetainfoValidate) {
  const QString desktop = Share("applications/" KELVANE_APP_ID ".desktop");
  const Ran entry = RunProgram("desktop-file-validate", {desktop});
  EXPECT_EQ(entry.exit_code, 0) << entry.err.toStdString();
  // Any output, even a warning, fails the test, not just a non-zero exit.
  EXPECT_EQ(entry.out + entry.err, "");
  const QString metainfo = Share("metainfo/" KELVANE_APP_ID ".metainfo.xml");
  const Ran appstream = RunProgram("appstreamcli", {"validate", "--no-net", metainfo});
  EXPECT_EQ(appstream.exit_code, 0) << appstream.out.toStdString() << appstream.err.toStdString();

  const QHash<QString, QString> entry_keys = DesktopEntryKeys(desktop);
  // Exec names an installed program and passes it the address.
  const QStringList exec = entry_keys.value("Exec").split(' ');
  ASSERT_EQ(exec.size(), 2);
  EXPECT_TRUE(QFileInfo(Bin(exec[0])).isExecutable()) << exec[0].toStdString();
  EXPECT_EQ(exec[1], "%u");
  EXPECT_EQ(entry_keys.value("MimeType"), "x-scheme-handler/ftp;");
  EXPECT_EQ(entry_keys.value("Categories"), "Network;FileTransfer;");
  EXPECT_EQ(entry_keys.value("Icon"), KELVANE_APP_ID);
}

// Help -> Support opens the README installed with the program.
TEST_F(InstalledProgramTest, TheReadmeIsInstalledWhereSupportLooks) {
  const QString readme = Share("kelvane/README.md");
  EXPECT_EQ(ReadAll(readme), ReadAll(QStringLiteral(KELVANE_SOURCE_DIR "/README.md")));
  // The path the program resolves for the README is the installed one checked above.
  EXPECT_EQ(ProgramPlaces::For(Usr() + "/bin", QString()).ReadmeFile(), readme);
}

TEST_F(InstalledProgramTest, TheIconIsInstalledAtEverySize) {
  EXPECT_TRUE(QFileInfo::exists(Share("icons/hicolor/scalable/apps/" KELVANE_APP_ID ".svg")));
  // Each PNG must decode to a square of its folder's size; a missing file reads as an invalid size
  // and fails.
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString png =
        Share(QStringLiteral("icons/hicolor/%1x%1/apps/" KELVANE_APP_ID ".png").arg(size));
    EXPECT_EQ(QImageReader(png).size(), QSize(size, size)) << png.toStdString();
  }
}

TEST_F(InstalledProgramTest, TheManPageRendersFromTheReadme) {
  QProcessEnvironment env = env_;
  // Fixed width and C.UTF-8 locale so the wrapping and characters don't depend on the terminal or
  // locale running the test.
  env.insert("MANWIDTH", "80");
  env.insert("LC_ALL", "C.UTF-8");
  // No hyphenation or justification, so that words and spaces come out as written.
  const Ran man =
      RunProgram("man", {"--warnings", "--nh", "--nj", "-l", Share("man/man1/kelvane-cli.1")}, env);
  EXPECT_EQ(man.exit_code, 0);
  EXPECT_EQ(man.err, "");
  // Runs of spaces collapse to one, so any indentation matches. For example, "NAME\n
  // kelvane-cli" becomes "NAME\n kelvane-cli".
  const QString text = QString(man.out).replace(QRegularExpression(" +"), " ");
  for (const char* expected :
       {"NAME\n kelvane-cli - the program's engine on the command line", "SYNOPSIS",
        "kelvane-cli list ADDRESS [--types LIST]", "EXIT STATUS\n 0 all done", "--version"})
    EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

}  // namespace
}  // namespace kelvane::testing
