// "Keep the site's folders": a crawled FTP site comes back as its tree, inside
// the destination, and a name taken in a folder counts up there.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/retrieval/retrieval_rig.h"
#include "support/ftp_test_server.h"

namespace kelvane {
namespace {

using testing::FtpTestServer;
using testing::RetrievalRig;

// The parent folders are made first. Their result is not checked because a missing folder makes
// the open fail anyway. The result is true only when every byte is written.
bool WriteTreeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(SiteFoldersRetrievalTest, AnFtpTreeComesBackAsItsTree) {
  QTemporaryDir tree;
  ASSERT_TRUE(WriteTreeFile(tree.filePath("pub/a/x.bin"), "a x") &&
              WriteTreeFile(tree.filePath("pub/b/x.bin"), "b x") &&
              WriteTreeFile(tree.filePath("top.bin"), "top"));
  FtpTestServer server;
  QString error;
  ASSERT_TRUE(server.StartPyftpdlib(tree.path(), &error)) << error.toStdString();
  RetrievalRig rig;
  rig.user_settings.keep_site_folders = true;
  const QString prefix = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.Port());
  // The expectations below assume that the site's folder is named after the host and port, joined
  // by an underscore.
  const QString site = QStringLiteral("127.0.0.1_%1/").arg(server.Port());
  // pub/a/x.bin is asked for twice; the second copy must take x_copy1.bin in the same folder.
  const QList<testing::EndedItem> items = rig.RetrieveAll(
      {prefix + "pub/a/x.bin", prefix + "pub/b/x.bin", prefix + "top.bin", prefix + "pub/a/x.bin"},
      2);
  ASSERT_EQ(items.size(), 4);
  for (const auto& item : items) EXPECT_EQ(item.outcome, Outcome::Done) << item.cause.toStdString();
  EXPECT_EQ(rig.Stored(site + "pub/a/x.bin"), "a x");
  EXPECT_EQ(rig.Stored(site + "pub/b/x.bin"), "b x");
  EXPECT_EQ(rig.Stored(site + "top.bin"), "top");
  EXPECT_EQ(rig.Stored(site + "pub/a/x_copy1.bin"), "a x");
  // chopped(1) drops the trailing slash. Only the site folder sits at the top of the destination,
  // so nothing is stored outside it.
  EXPECT_EQ(rig.StoredNames(), QStringList{site.chopped(1)});
  QStringList listed = rig.ListedFiles();
  // The listing is sorted so the comparison does not depend on the order the files come in.
  listed.sort();
  EXPECT_EQ(listed, QStringList({site + "pub/a/x.bin", site + "pub/a/x_copy1.bin",
                                 site + "pub/b/x.bin", site + "top.bin"}));
}

}  // namespace
}  // namespace kelvane
