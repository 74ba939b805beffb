#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/address/local_name.h"

namespace kelvane {
namespace {

TEST(LocalName, TextAfterTheLastSeparatorOfThePath) {
  const struct {
    const char* address;
    const char* name;
  } cases[] = {
      {"http://host/img/pic.gif", "pic.gif"},
      {"http://host/README", "README"},
      {"http://host/a\\b\\c.gif", "c.gif"},
      {"http://host", "host"},
      {"http://host/straße page.gif", "straße page.gif"},
      // The query is no part of the name.
      {"http://host/cgi/show.asp?id=3", "show.asp"},
      {"https://i.example/img/x.jpg?width=300&quality=85", "x.jpg"},
      {"http://host/a.gif?next=/b/c.zip", "a.gif"},
      {"http://host/a.gif?next=\\b\\c.zip", "a.gif"},
      {"http://host/dir/?x.gif", "index.html"},
      {"http://host?x.gif", "host"},
      // Names that are no plain file of the destination.
      {"http://host/dir/", "index.html"},
      {"http://host/dir/..", "index.html"},
      {"http://host/.", "index.html"},
      // An e-mail link is named by its address, readably, without ":" or "?".
      {"mailto:joe@example.org", "joe@example.org.txt"},
      {"MAILTO:Jo@x.org?subject=a.b", "Jo@x.org.txt"},
      {"mailto:a:b/c\\d@x.org", "a_b_c_d@x.org.txt"},
      {"mailto:", "mail.txt"},
      {"mailto:?subject=hi", "mail.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalName(QString::fromUtf8(c.address)).toStdString(), c.name) << c.address;
  }
  EXPECT_EQ(LocalName(QStringLiteral("http://h/a") + QChar(u'\0') + u'b'), u"a_b");
}

// The stored name is the file's name as a person reads it: no fragment, its
// escapes decoded as UTF-8, except those that would make it another path or
// put a control character in it. An FTP row names its file exactly: "#" and
// "?" belong to the name, and a server's control characters become "_".
TEST(LocalName, DropsTheFragmentAndDecodesEscapes) {
  const struct {
    const char* address;
    const char* name;
  } cases[] = {
      {"http://host/doc/manual.pdf#p3", "manual.pdf"},
      {"http://host/doc/manual.pdf?x=1#p3", "manual.pdf"},
      {"http://host/doc/manual.pdf#p3?x=1", "manual.pdf"},
      {"http://host/na%20me%20%C3%BC.txt", "na me ü.txt"},
      {"http://host/na me ü.txt", "na me ü.txt"},
      {"http://host/100%25.txt", "100%.txt"},
      {"http://host/100%.txt", "100%.txt"},
      {"http://host/a%2Fb.txt", "a%2Fb.txt"},
      {"http://host/a%00b.txt", "a%00b.txt"},
      {"http://host/a%1Bb%7F%C2%9B.txt", "a%1Bb%7F%C2%9B.txt"},
      {"http://host/caf%E9.txt", "caf%E9.txt"},        // no UTF-8
      {"http://host/x%C3.txt", "x%C3.txt"},            // a character cut short
      {"http://host/%2E%2E", "index.html"},
      {"http://host/a%5Cb.txt", "a\\b.txt"},
      {"ftp://host/pub/hash#.zip", "hash#.zip"},
      {"ftp://host/pub/what?.zip", "what?.zip"},
      {"ftp://host/pub/per%25cent.zip", "per%cent.zip"},
      {"ftp://host/pub/tab%09name.zip", "tab_name.zip"},
      {"ftp://host/pub/esc%1B]0;TITLE%07%1B[31mRED.pdf", "esc_]0;TITLE__[31mRED.pdf"},
      {"ftp://host/pub/caf%E9.pdf", "caf%E9.pdf"},
      {"ftp://host/pub/a%2Fb.zip", "a%2Fb.zip"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocalName(QString::fromUtf8(c.address)).toStdString(), c.name) << c.address;
  }
  EXPECT_EQ(LocalName(QStringLiteral("http://h/a\x1b[31mb")), u"a_[31mb");
  EXPECT_EQ(LocalName(QStringLiteral("mailto:a\x1b[2Jb@x.org")), u"a_[2Jb@x.org.txt");
}

TEST(LocalName, CopyNamesCountUp) {
  const std::vector<std::vector<const char*>> chains = {
      {"pic.gif", "pic_copy1.gif", "pic_copy2.gif"},
      {"archive.tar.gz", "archive.tar_copy1.gz"},
      // Without an extension the number goes at the end.
      {"README", "README_copy1", "README_copy2", "README_copy3"},
      {".profile", ".profile_copy1", ".profile_copy2"},
      {"joe@example.org.txt", "joe@example.org_copy1.txt"},
      {"my_copying.txt", "my_copy1.txt"},
      {"a_copy3.tar.gz", "a_copy4.gz"},
      {"a_copy9.gif", "a_copy10.gif"},
      {"a_copy007.gif", "a_copy8.gif"},
      {"a_copy99999999999999999999.gif", "a_copy100000000000000000000.gif"},
      {"a_Copy.gif", "a_Copy_copy1.gif"},  // "_copy" is matched exactly
      {"straße.gif", "straße_copy1.gif"},
      {"ß", "ß_copy1"},
  };
  for (const auto& chain : chains) {
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
      EXPECT_EQ(NextCopyName(QString::fromUtf8(chain[i])).toStdString(), chain[i + 1]);
    }
  }
}

// Names past the longest a file may have are cut between characters and keep
// their end; the copy rules then work on them as on any other name.
TEST(LocalName, LongNamesAreCutKeepingTheirEnd) {
  const auto bytes = [](const QString& name) { return name.toUtf8().size(); };
  const QString fits = QString(251, u'n') + ".gif";
  EXPECT_EQ(FitFileName(fits), fits);
  const struct {
    QString name;
    QString end;  // what the fitted name ends with
  } cases[] = {
      {QString(300, u'n') + ".gif", "nnnn.gif"},
      {QString(300, u'n') + "_copy12.gif", "nnnn_copy12.gif"},
      {QString(300, u'n'), "nnnn"},                                  // no extension
      {"a." + QString(300, u'x'), "xxxx"},                          // an "extension" that long is none
      {QString(200, u'\u00fc') + ".jpeg", "\u00fc\u00fc.jpeg"},      // two bytes each: never half of one
      {QString::fromUtf8("\U0001F600").repeated(100) + ".png", "\U0001F600.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString fitted = FitFileName(c.name);
    EXPECT_LE(bytes(fitted), kLongestFileNameBytes);
    EXPECT_GT(bytes(fitted), kLongestFileNameBytes - 4);
    EXPECT_TRUE(fitted.endsWith(c.end)) << fitted.toStdString();
    EXPECT_TRUE(c.name.startsWith(fitted.left(fitted.size() - c.end.size())));
    EXPECT_FALSE(fitted.toUtf8().contains("\xef\xbf\xbd"));  // no character cut in two
    const QString copy = FitFileName(NextCopyName(fitted));
    EXPECT_LE(bytes(copy), kLongestFileNameBytes);
    const QString next = FitFileName(NextCopyName(copy));
    EXPECT_TRUE(copy != fitted && next != copy && next != fitted) << copy.toStdString();
    EXPECT_TRUE(copy.contains("_copy")) << copy.toStdString();
  }
}

// A staged file and its record take the short form only when their own names
// would be too long, and the same final name always gives the same short one.
TEST(LocalName, StagingNamesStayShortEnoughAndAreFoundAgain) {
  const QString short_name = QString(241, u'n') + ".gif";  // "NAME.part.meta": 255 bytes
  EXPECT_EQ(StagingName(short_name, 0), short_name + ".part");
  EXPECT_EQ(StagingName("a.gif", 3), "a.gif.part3");
  for (int length : {246, 251, 255}) {
    const QString name = QString(length - 4, u'n') + ".gif";
    SCOPED_TRACE(length);
    const QString staged = StagingName(name, 0);
    EXPECT_TRUE(staged.startsWith(".kelvane-") && staged.endsWith(".part")) << staged.toStdString();
    EXPECT_EQ(StagingName(name, 0), staged);
    EXPECT_EQ(StagingName(name, 2), staged + "2");
    EXPECT_NE(StagingName(QString(length - 4, u'm') + ".gif", 0), staged);
  }
}

class UniqueLocalNameTest : public ::testing::Test {
 protected:
  QString Store(const QString& address) {
    const QString name = UniqueLocalName(address, [this](const QString& candidate) {
      return QFileInfo::exists(dir_.filePath(candidate));
    });
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    return name;
  }

  QTemporaryDir dir_;
};

TEST_F(UniqueLocalNameTest, NeverReusesANameInTheDestination) {
  ASSERT_TRUE(dir_.isValid());
  EXPECT_EQ(Store(QStringLiteral("http://host/a/pic.gif")), u"pic.gif");
  EXPECT_EQ(Store(QStringLiteral("http://host/b/pic.gif")), u"pic_copy1.gif");
  EXPECT_EQ(Store(QStringLiteral("http://host/c/pic.gif")), u"pic_copy2.gif");
  EXPECT_EQ(Store(QStringLiteral("http://host/pic_copy1.gif")), u"pic_copy3.gif");
  EXPECT_EQ(Store(QStringLiteral("http://host/dir/..")), u"index.html");
  EXPECT_EQ(Store(QStringLiteral("http://host/dir/")), u"index_copy1.html");
  // Two addresses that differ only in their query.
  EXPECT_EQ(Store(QStringLiteral("http://i.example/img/x.jpg?width=300")), u"x.jpg");
  EXPECT_EQ(Store(QStringLiteral("http://i.example/img/x.jpg?width=600")), u"x_copy1.jpg");
  EXPECT_EQ(Store(QStringLiteral("http://host/readme")), u"readme");
  EXPECT_EQ(Store(QStringLiteral("http://host/b/readme")), u"readme_copy1");
  EXPECT_EQ(Store(QStringLiteral("http://host/c/readme")), u"readme_copy2");
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 11);
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// The site's folders: where a file goes when the tree is kept. No level ever
// climbs out, starts at the root or holds a control character.
TEST(SiteFolder, HostPortAndThePathsFolders) {
  const struct {
    const char* address;
    const char* folder;
  } cases[] = {
      {"http://example.org/img/pic.gif", "example.org/img/"},
      {"http://Example.ORG/a/b/c/pic.gif", "example.org/a/b/c/"},
      {"http://example.org/pic.gif", "example.org/"},
      {"http://example.org", "example.org/"},
      {"http://example.org:8080/pic.gif", "example.org_8080/"},
      {"http://example.org:80/pic.gif", "example.org/"},
      {"https://example.org:443/x/pic.gif", "example.org/x/"},
      {"https://example.org:80/pic.gif", "example.org_80/"},
      {"ftp://ftp.example.org/pub/file.zip", "ftp.example.org/pub/"},
      {"ftp://ftp.example.org:2121/pub/file.zip", "ftp.example.org_2121/pub/"},
      {"ftp://user:secret@ftp.example.org:21/pub/file.zip", "ftp.example.org/pub/"},
      {"http://[::1]:8080/a/pic.gif", "__1_8080/a/"},
      {"http://example.org/a/pic.gif?dir=/x/y/", "example.org/a/"},
      {"http://example.org/a/pic.gif#/x/y/", "example.org/a/"},
      {"http://example.org/a\\b\\pic.gif", "example.org/a/b/"},
      {"ftp://host/a\\b/file", "host/a\\b/"},
      {"http://example.org/na%20me/%C3%BC/pic.gif", "example.org/na me/ü/"},
      // Hostile paths: parents, the root, escapes, control characters.
      {"http://example.org/../../etc/passwd", "example.org/etc/"},
      {"http://example.org/a/%2e%2e/%2E%2E/pic.gif", "example.org/a/"},
      {"http://example.org/.%2e/pic.gif", "example.org/"},
      {"http://example.org/./a//b/pic.gif", "example.org/a/b/"},
      {"http://example.org//etc/pic.gif", "example.org/etc/"},
      {"http://example.org/a%2Fb/pic.gif", "example.org/a%2Fb/"},
      {"http://example.org/a%2F..%2F..%2Fb/pic.gif", "example.org/a%2F..%2F..%2Fb/"},
      {"http://example.org/a\\..\\..\\b/pic.gif", "example.org/a/b/"},
      {"http://example.org/x%0Ay%00/pic.gif", "example.org/x%0Ay%00/"},
      {"ftp://host/x%0Ay/file", "host/x_y/"},
      {"ftp://host/../../file", "host/"},
      {"ftp://host/%2e%2e/file", "host/"},
      {"http://..:8080/pic.gif", "__8080/"},
      // No host: nothing to keep.
      {"file:///home/me/pic.gif", ""},
      {"mailto:joe@example.org", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const QString folder = SiteFolder(QString::fromUtf8(c.address));
    EXPECT_EQ(folder, QString::fromUtf8(c.folder));
    EXPECT_FALSE(folder.startsWith(u'/'));
    for (const QString& level : folder.split(u'/', Qt::SkipEmptyParts)) {
      EXPECT_NE(level, "..");
      EXPECT_NE(level, ".");
      for (const QChar ch : level) EXPECT_GE(ch.unicode(), 0x20);
    }
  }
  // A level longer than a file system takes is cut like a file name, between characters.
  const QString long_level(200, QChar(0xFC));  // 400 bytes of UTF-8
  EXPECT_EQ(SiteFolder("ftp://host/" + long_level + "/file"),
            "host/" + long_level.left(127) + u'/');
}

}  // namespace
}  // namespace kelvane
