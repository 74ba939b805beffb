// A web retrieval that did not finish continues where its staged file ends
// when the same address is retrieved into the same folder again, and only
// when the server's answer shows it is the same document.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/run/progress_line.h"
#include "platform/retrieval/retrieval_rig.h"
#include "support/fetch_text.h"
#include "support/file_bytes.h"
#include "support/http_test_server.h"
#include "support/staged_names.h"

namespace kelvane {
namespace {

using testing::EndedItem;
using testing::EveryStagedFileHasItsRecord;
using testing::FileBytes;
using testing::FinalNames;
using testing::HttpTestServer;
using testing::PatternBytes;
using testing::RetrievalRig;

constexpr qint64 kSize = 300000;

class HttpResumeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
    QObject::connect(&rig_.status, &StatusModel::StatusChanged,
                     [this](int panel, const QString& text) {
                       if (panel == 1) statuses_ << text;
                     });
  }

  QString Address(const QString& path) const { return server_.Url(path).toString(); }
  QString Dest(const QString& name) const { return rig_.user_settings.destination + name; }
  // The Range header of each request to the ranged routes so far ("-" for none).
  QStringList RangesAsked() {
    NetworkTransferControl control;
    return testing::FetchText(control, server_.Url("/ranges")).split('\n', Qt::SkipEmptyParts);
  }

  HttpTestServer server_;
  RetrievalRig rig_;
  QStringList statuses_;  // of the status line's first panel, in order
};

// Stop, then retrieve again: the same name, byte for byte, asked from where
// the staged file ended, and the status line says so.
TEST_F(HttpResumeTest, StopThenRetrieveAgainContinuesWhereTheStagedFileEnds) {
  const QString address = Address("/ranged/ok/300000");
  const qint64 staged = rig_.RetrieveAndStop(address, "300000");
  ASSERT_GT(staged, 0);
  ASSERT_LT(staged, kSize);

  const EndedItem resumed = rig_.RetrieveOne(address);
  ASSERT_EQ(resumed.outcome, Outcome::Done) << resumed.reason.toStdString();
  EXPECT_EQ(resumed.name, "300000");
  EXPECT_EQ(rig_.StoredNames(), QStringList{"300000"});  // no part, no record, no copy
  EXPECT_EQ(FileBytes(Dest("300000")), PatternBytes(kSize));
  EXPECT_EQ(RangesAsked(), (QStringList{"-", QStringLiteral("bytes=%1-").arg(staged)}));
  EXPECT_TRUE(statuses_.contains("Resumed at " + ByteCountText(staged)))
      << statuses_.join(" | ").toStdString();
}

// A batch that resumed one of its items says so in its summary.
TEST_F(HttpResumeTest, TheBatchSummaryCountsTheResumedItems) {
  const QString address = Address("/ranged/ok/300000");
  ASSERT_GT(rig_.RetrieveAndStop(address, "300000"), 0);
  server_.WriteFile("fresh.bin", "fresh");
  const QList<EndedItem> items = rig_.RetrieveAll({address, Address("/fresh.bin")}, 1);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(rig_.status.Status(1), "2 retrieved (1 resumed), 0 failed");
  EXPECT_EQ(rig_.queue.Counts().resumed, 1);
}

// How each server answers the second request: the file is then resumed,
// started over or refused; never stored wrong, never under a copy name.
TEST_F(HttpResumeTest, TheServersAnswerDecidesBetweenResumingStartingOverAndRefusing) {
  const struct {
    const char* mode;
    Outcome outcome;
    bool resumed;
    const char* reason;  // part of the failure's text
  } cases[] = {
      {"ignore", Outcome::Done, false, ""},   // 200 to a Range: the whole again
      {"changed", Outcome::Done, false, ""},  // If-Range no longer matches: 200
      {"lying", Outcome::Done, false, ""},    // a 206 with another ETag: asked again whole
      {"wrong-start", Outcome::Failed, false, "not from byte"},
      {"overlong", Outcome::Failed, true, "more bytes than announced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const QString name = QString::number(kSize);
    for (const QString& left : rig_.StoredNames()) QFile::remove(Dest(left));
    statuses_.clear();
    const QString address = Address(QStringLiteral("/ranged/%1/%2").arg(c.mode).arg(kSize));
    const qint64 staged = rig_.RetrieveAndStop(address, name);
    ASSERT_GT(staged, 0);

    const EndedItem again = rig_.RetrieveOne(address);
    EXPECT_EQ(again.outcome, c.outcome) << again.reason.toStdString();
    EXPECT_EQ(statuses_.contains("Resumed at " + ByteCountText(staged)), c.resumed);
    if (c.outcome == Outcome::Done) {
      EXPECT_EQ(again.name, name);
      EXPECT_EQ(rig_.StoredNames(), QStringList{name});
      EXPECT_EQ(FileBytes(Dest(name)), PatternBytes(kSize));
    } else {
      EXPECT_TRUE(again.cause.contains(c.reason)) << again.cause.toStdString();
      EXPECT_TRUE(FinalNames(rig_.dest.path()).isEmpty());
      EXPECT_TRUE(EveryStagedFileHasItsRecord(rig_.dest.path()));
    }
  }
}

// A staged file is continued only with a readable record of this version that
// names the same address, and never through a link: otherwise the retrieval
// starts afresh beside it and leaves it as it was.
TEST_F(HttpResumeTest, AStagedFileWithoutATrustworthyRecordIsNeverContinued) {
  QTemporaryDir outside;
  const QString outside_file = outside.filePath("elsewhere.bin");
  {
    QFile file(outside_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("outside");
  }
  const auto record = [this](const QString& path) {
    return QByteArray("kelvane-staged-record 1\naddress ") +
           Address(path).toUtf8() + "\netag \"v1\"\nlength 70000\n";
  };
  const struct {
    const char* label;
    QByteArray part;    // the staged file's bytes; empty: a link to a file outside
    QByteArray record;  // empty: none; "->": a link to a good record outside
  } cases[] = {
      {"no record", "junk", ""},
      {"another address", "junk", "kelvane-staged-record 1\naddress http://elsewhere/x\n"},
      {"another version", "junk", "kelvane-staged-record 2\naddress %1\n"},
      {"unknown line", "junk", "kelvane-staged-record 1\naddress %1\npath /etc/passwd\n"},
      {"cut short", "junk", "kelvane-staged-record 1\naddress %1"},
      {"record through a link", "junk", "->"},
      {"staged file through a link", "", "%"},
  };
  int serial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString path = QStringLiteral("/ranged/ok/%1").arg(70000 + serial++);
    const QString name = path.section('/', -1);
    const QString part = Dest(name + ".part");
    if (c.part.isEmpty()) {
      ASSERT_TRUE(QFile::link(outside_file, part));
    } else {
      QFile file(part);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.part);
    }
    QByteArray meta = c.record;
    meta.replace("%1", Address(path).toUtf8());
    if (meta == "%") meta = record(path);
    if (meta == "->") {
      const QString good = outside.filePath(name + ".meta");
      QFile file(good);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(record(path));
      file.close();
      ASSERT_TRUE(QFile::link(good, part + ".meta"));
    } else if (!meta.isEmpty()) {
      QFile file(part + ".meta");
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(meta);
    }
    const int asked_before = int(RangesAsked().size());

    const EndedItem fetched = rig_.RetrieveOne(Address(path));
    ASSERT_EQ(fetched.outcome, Outcome::Done) << fetched.reason.toStdString();
    EXPECT_EQ(fetched.name, name);
    EXPECT_EQ(FileBytes(Dest(name)), PatternBytes(70000 + serial - 1));
    EXPECT_EQ(RangesAsked().mid(asked_before), QStringList{"-"});
    if (!c.part.isEmpty()) EXPECT_EQ(FileBytes(part), c.part);
  }
  EXPECT_EQ(FileBytes(outside_file), "outside");
}

}  // namespace
}  // namespace kelvane
