#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/shell/program_arguments.h"
#include "support/qt_gtest_print.h"

namespace kelvane::testing {
namespace {

TEST(ProgramArgumentsTest, OptionsAndTheAddress) {
  struct Case {
    QStringList arguments;
    bool version;
    bool help;
    QString address;
    QString error;
  };
  const Case cases[] = {
      {{}, false, false, "", ""},
      {{"--version"}, true, false, "", ""},
      {{"-v"}, true, false, "", ""},
      {{"--help"}, false, true, "", ""},
      {{"ftp://ftp.example.org/pub/"}, false, false, "ftp://ftp.example.org/pub/", ""},
      {{"ftp.example.org"}, false, false, "ftp.example.org", ""},
      {{"--", "-odd"}, false, false, "-odd", ""},
      {{"--frobnicate"}, false, false, "", "unknown option \"--frobnicate\""},
      {{"http://a/", "http://b/"}, false, false, "http://a/",
       "one address at a time, got \"http://a/\" and \"http://b/\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramArguments parsed = ParseProgramArguments(c.arguments);
    EXPECT_EQ(parsed.version, c.version);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.address, c.address);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// A file manager's "Open with" passes a path: it is opened like File -> Open File.
TEST(ProgramArgumentsTest, ALocalFileBecomesItsFileAddress) {
  QTemporaryDir dir;
  QFile page(dir.filePath("page one.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  const ProgramArguments parsed = ParseProgramArguments({"page one.html"});
  QDir::setCurrent(previous);
  EXPECT_EQ(parsed.address, "file://" + dir.filePath("page one.html"));
  EXPECT_EQ(ParseProgramArguments({dir.filePath("missing.html")}).address,
            dir.filePath("missing.html"));
}

}  // namespace
}  // namespace kelvane::testing
