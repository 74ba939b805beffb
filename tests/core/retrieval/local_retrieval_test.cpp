#include "core/retrieval/local_retrieval.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {
namespace {

// A "file:///" row is copied into the destination as a download would be.
class LocalRetrievalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(source_.isValid() && dest_.isValid());
    // The trailing slash is needed because Read joins a file name straight onto the destination.
    run_.settings.destination = dest_.path() + u'/';
  }
  QString Address(const QString& name) const { return "file://" + source_.filePath(name); }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile file(run_.settings.destination + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

  QTemporaryDir source_;
  QTemporaryDir dest_;
  RunState run_;
  StatusModel status_;
  LocalRetrieval local_{run_, status_};
};

TEST_F(LocalRetrievalTest, CopiesUnderANameThatNeverOverwrites) {
  Write(source_.filePath("pic.gif"), "picture");
  // A file already called pic.gif makes the copy take pic_copy1.gif, with the suffix placed before
  // the extension.
  Write(run_.settings.destination + "pic.gif", "already here");
  QString name;
  EXPECT_FALSE(local_.RetrieveLocal(Address("pic.gif"), &name));
  EXPECT_EQ(name, "pic_copy1.gif");
  EXPECT_EQ(Read("pic_copy1.gif"), "picture");
  EXPECT_EQ(Read("pic.gif"), "already here");
  EXPECT_EQ(status_.Status(1), "Done");
}

TEST_F(LocalRetrievalTest, AFailureSaysWhyAndLeavesNothing) {
  ASSERT_TRUE(QDir(source_.path()).mkdir("folder"));
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"missing.gif", "No such file or directory"}, {"folder", "a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString name;
    EXPECT_TRUE(local_.RetrieveLocal(Address(c.name), &name));
    EXPECT_EQ(status_.Status(1), QString("Error retrieving file : %1 (%2)")
                                     .arg(source_.filePath(c.name), c.reason));
    // Neither a missing source nor a folder leaves anything behind in the destination.
    EXPECT_TRUE(QDir(dest_.path()).isEmpty());
  }
}

}  // namespace
}  // namespace kelvane
