/*
 * Tests SetupController against an in-memory settings store: how it picks the download directory
 * from the stored value, how it lists directories, its small input rules, and what Ok writes to
 * the store and to UserSettings. MemorySettings keeps every write in a public hash, so tests can
 * seed values before a call and inspect them after it. SilentPrompter answers each prompt at once,
 * with no window. The SetupDirectories fixture points KELVANE_HOME at a fresh temporary directory
 * for each test and restores the variable afterwards; the expected default paths are built from
 * Home().
 */
#include "core/setup/setup_controller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <optional>

#include "core/run/settings_keys.h"

namespace kelvane {
namespace {

// Read returns the stored text or the caller's default, and Write overwrites. Because values is
// public, a test can clear it, seed it or read it between calls.
class MemorySettings : public SettingsStore {
 public:
  QString Read(const QString& key, const QString& default_text) const override {
    return values.value(key, default_text);
  }
  void Write(const QString& key, const QString& text) override { values[key] = text; }
  QHash<QString, QString> values;
};

// Answers every question with OK and every input with nothing.
class SilentPrompter : public Prompter {
 public:
  Answer Message(const QString&, Buttons, const QString&) override { return Answer::Ok; }
  QString Input(const QString&, const QString&, const QString&) override { return QString(); }
};

class SetupDirectories : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // qgetenv gives a null array when the variable is unset, so TearDown can tell "was unset"
    // apart from "was set to empty" and restore the right one.
    saved_ = qgetenv("KELVANE_HOME");
    qputenv("KELVANE_HOME", home_.path().toUtf8());
  }
  void TearDown() override {
    if (saved_.isNull())
      qunsetenv("KELVANE_HOME");
    else
      qputenv("KELVANE_HOME", saved_);
  }
  // Ends in a slash, so expected directories compare with the trailing slash the controller adds.
  QString Home() const { return home_.path() + '/'; }

  // The temporary directory and its contents are removed when the fixture is destroyed, so each
  // test starts from an empty home.
  QTemporaryDir home_;
  QByteArray saved_;
  UserSettings user_settings_;
  MemorySettings settings_;
  // Members are initialised in declaration order, so this must stay after user_settings_ and
  // settings_, which are passed to it.
  SetupController controller_{user_settings_, settings_};
};

TEST_F(SetupDirectories, DefaultDirFromWhatIsStored) {
  ASSERT_TRUE(QDir().mkpath(Home() + "elsewhere"));
  // A regular file, so the "a-file" case checks that a path which exists but is not a directory is
  // refused.
  QFile(Home() + "a-file").open(QIODevice::WriteOnly);
  // Each case gives the stored value (nullopt means no key at all) and the directory expected
  // back. Only the empty value is replaced in the store. Paths that do not exist or are files fall
  // back to Home() and leave the store as it was.
  const struct {
    std::optional<QString> stored;
    QString dest;
  } cases[] = {
      {std::nullopt, Home() + "Download/"},
      {"", Home() + "Download/"},  // and stored so
      {"/", "/"},
      {Home() + "elsewhere", Home() + "elsewhere/"},
      {"/no/such/dir/", Home()},
      {Home() + "a-file", Home()},
  };
  for (const auto& c : cases) {
    // Cleared on each pass so one case's stored key cannot leak into the next.
    settings_.values.clear();
    if (c.stored) settings_.values[kKeyDestDir] = *c.stored;
    EXPECT_EQ(controller_.SetDefaultDir(), c.dest) << c.stored.value_or("absent").toStdString();
    EXPECT_EQ(user_settings_.destination, c.dest);
    // optional == QString() is true only when an empty string is stored; nullopt compares unequal.
    // So only the "" case expects Home()+"Download/" written back, and every other case expects
    // the store unchanged ("<absent>" when no key was given).
    EXPECT_EQ(settings_.values.value(kKeyDestDir, "<absent>"),
              c.stored == QString() ? Home() + "Download/" : c.stored.value_or("<absent>"));
    // Download is created in every case, including when the chosen destination is elsewhere.
    EXPECT_TRUE(QFileInfo(Home() + "Download").isDir());
  }
  // AddPath turns "" into "/" and leaves a path that already ends in a slash unchanged.
  EXPECT_EQ(SetupController::AddPath(""), "/");
  EXPECT_EQ(SetupController::AddPath("/a/"), "/a/");
  const QString before = user_settings_.destination;
  // DirChange only changes what the dialog would choose; UserSettings keeps its old destination
  // until Ok.
  controller_.DirChange("/tmp");
  EXPECT_EQ(controller_.ChosenDestination(), "/tmp/");
  EXPECT_EQ(user_settings_.destination, before);  // until OK
}

// DirListEntries lists the ancestors of the opened directory from "/" down to it, then its visible
// subdirectories. Hidden directories and plain files are left out.
TEST_F(SetupDirectories, DirectoryListShowsTheChainThenTheChildren) {
  ASSERT_TRUE(QDir().mkpath(Home() + "open/beta"));
  ASSERT_TRUE(QDir().mkpath(Home() + "open/Alpha"));
  ASSERT_TRUE(QDir().mkpath(Home() + "open/.hidden"));
  QFile(Home() + "open/file.txt").open(QIODevice::WriteOnly);
  const QList<DirEntry> entries = DirListEntries(Home() + "open/");
  // One ancestor entry per slash plus the root. For example "/tmp/x/open" has three slashes,
  // giving four entries: "/", "/tmp", "/tmp/x" and the opened directory itself.
  const int chain = int(QDir::cleanPath(Home() + "open").count('/')) + 1;
  // Only Alpha and beta follow the chain; .hidden and file.txt are not listed.
  ASSERT_EQ(entries.size(), chain + 2);
  EXPECT_EQ(entries.front().path, "/");
  EXPECT_EQ(entries.at(chain - 1).path, Home() + "open");
  EXPECT_TRUE(entries.at(chain - 1).open);
  EXPECT_EQ(entries.at(chain).label, "Alpha");
  EXPECT_EQ(entries.at(chain + 1).path, Home() + "open/beta");
  // Children sit one level deeper than the last ancestor, whose index is chain - 1.
  EXPECT_EQ(entries.at(chain + 1).depth, chain);
  // For the root, the chain is the root alone, marked open, and its children start at index 1 with
  // depth 1.
  const QList<DirEntry> root = DirListEntries("/");
  EXPECT_TRUE(root.front().open);
  EXPECT_EQ(root.at(1).depth, 1);
}

TEST(SetupController, SmallRules) {
  // Only ASCII digits and backspace are accepted. Letters, space, signs, dot, carriage return and
  // a non-ASCII digit are refused.
  for (QChar c : QStringLiteral("0123456789\b")) EXPECT_TRUE(SetupController::PortKeyAccepted(c));
  for (QChar c : QStringLiteral("a -+.\r٣"))
    EXPECT_FALSE(SetupController::PortKeyAccepted(c)) << int(c.unicode());
  // Exact duplicates are dropped, but names differing only in case are both kept. The order
  // ignores case, so "C" comes after "b", and "Sans" comes before "sans".
  EXPECT_EQ(SetupController::SortedFontNames({"b", "Sans", "a", "sans", "b", "C"}),
            QStringList({"a", "b", "C", "Sans", "sans"}));
  MemorySettings settings;
  EXPECT_FALSE(ShowPageSizes(settings));
  settings.values[kKeyShowSize] = "1";
  EXPECT_TRUE(ShowPageSizes(settings));
}

// Nothing is stored before OK; OK stores every box and makes the directory
// opened in the list the destination.
TEST(SetupController, OkStoresTheBoxesAndTheOpenedDirectory) {
  UserSettings user_settings;
  user_settings.destination = "/old/";
  MemorySettings settings;
  SetupController controller(user_settings, settings);
  SilentPrompter prompter;
  controller.DirChange("/tmp");
  // DirChange alone writes nothing to the store.
  EXPECT_TRUE(settings.values.isEmpty());
  SetupFields fields = controller.ReadFields("DejaVu Sans", 9);
  fields.show_size = true;
  fields.tray = true;
  // Forty is more than the store accepts; the expectation below shows it saved as 16.
  fields.connections = 40;
  fields.email = "me@example.org";
  // With nothing stored, site folders read as off.
  EXPECT_FALSE(fields.site_folders);
  fields.site_folders = true;
  controller.Ok(prompter, fields);
  EXPECT_EQ(settings.values.value(kKeySiteFolders), "1");
  EXPECT_TRUE(user_settings.keep_site_folders);
  // ReadFields reads back what Ok just stored.
  EXPECT_TRUE(controller.ReadFields("DejaVu Sans", 9).site_folders);
  EXPECT_EQ(user_settings.destination, "/tmp/");
  EXPECT_EQ(settings.values.value(kKeyDestDir), "/tmp/");
  EXPECT_EQ(settings.values.value(kKeyShowSize), "1");
  EXPECT_EQ(settings.values.value(kKeyTray), "1");
  EXPECT_EQ(settings.values.value(kKeyConnections), "16");
  EXPECT_EQ(settings.values.value(kKeyEmail), "me@example.org");
  // Ok writes every box except the font.
  EXPECT_FALSE(settings.values.contains(kKeyFont));  // the font is FontPicked's to store
}

// The trust and encryption fields are stored as words and take effect at once;
// an unknown stored word reads as the default.
TEST(SetupController, OkStoresTheTrustAndTheFtpEncryption) {
  UserSettings user_settings;
  MemorySettings settings;
  SetupController controller(user_settings, settings);
  SilentPrompter prompter;
  SetupFields fields = controller.ReadFields("DejaVu Sans", 9);
  EXPECT_EQ(fields.ftp_encryption, FtpEncryption::kWhenOffered);
  EXPECT_EQ(fields.extra_certificates, "");
  const struct {
    FtpEncryption chosen;
    const char* stored;
  } cases[] = {{FtpEncryption::kRequired, "require"},
               {FtpEncryption::kNever, "never"},
               {FtpEncryption::kWhenOffered, "when-offered"}};
  for (const auto& c : cases) {
    fields.ftp_encryption = c.chosen;
    // Surrounding spaces are trimmed before storing, so both the store and UserSettings get
    // "/etc/extra.pem".
    fields.extra_certificates = " /etc/extra.pem ";
    controller.Ok(prompter, fields);
    EXPECT_EQ(settings.values.value(kKeyFtpEncryption), c.stored);
    EXPECT_EQ(user_settings.ftp_encryption, c.chosen);
    EXPECT_EQ(controller.ReadFields("DejaVu Sans", 9).ftp_encryption, c.chosen);
  }
  EXPECT_EQ(settings.values.value(kKeyExtraCertificates), "/etc/extra.pem");
  EXPECT_EQ(user_settings.extra_certificates, "/etc/extra.pem");
  // An unknown word falls back to when-offered, and the words are matched regardless of case, as
  // "REQUIRE" shows.
  settings.values[kKeyFtpEncryption] = "sometimes";
  EXPECT_EQ(LoadFtpEncryption(settings), FtpEncryption::kWhenOffered);
  settings.values[kKeyFtpEncryption] = "REQUIRE";
  EXPECT_EQ(LoadFtpEncryption(settings), FtpEncryption::kRequired);
}

TEST(SetupController, OkLeavesAPortThatDoesNotFitInMemoryAlone) {
  UserSettings user_settings;
  MemorySettings settings;
  SetupController controller(user_settings, settings);
  SilentPrompter prompter;
  SetupFields fields;
  // Too large for the in-memory port: UserSettings keeps 1080 while the store still receives the
  // text as typed.
  fields.port = "99999999999";
  controller.Ok(prompter, fields);
  EXPECT_EQ(user_settings.proxy_port, 1080);
  EXPECT_EQ(settings.values[kKeyProxyPort], "99999999999");
  // An empty port sets the in-memory port to 0.
  fields.port = "";
  controller.Ok(prompter, fields);
  EXPECT_EQ(user_settings.proxy_port, 0);
}

}  // namespace
}  // namespace kelvane
