// Retrieval over HTTP against the real test server: naming, failures, stop.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/retrieval/retrieval_rig.h"
#include "support/http_test_server.h"
#include "support/staged_names.h"

namespace kelvane {
namespace {

using testing::HttpTestServer;
using testing::EveryStagedFileHasItsRecord;
using testing::EndedItem;
using testing::FinalNames;
using testing::RetrievalRig;

class HttpRetrievalTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new HttpTestServer;
    if (!server_->Start(&start_error_)) return;
    server_->WriteFile("pic.gif", "GIF89a picture");
    tls_ = new HttpTestServer;
    if (!tls_->StartTls(&start_error_)) return;
    tls_->WriteFile("secure.bin", "over tls");
  }
  static void TearDownTestSuite() {
    delete server_;
    delete tls_;
  }
  void SetUp() override { ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString(); }

  static QString Address(const QString& path) { return server_->Url(path).toString(); }

  static HttpTestServer* server_;
  static HttpTestServer* tls_;
  static QString start_error_;
  RetrievalRig rig_;
};

HttpTestServer* HttpRetrievalTest::server_ = nullptr;
HttpTestServer* HttpRetrievalTest::tls_ = nullptr;
QString HttpRetrievalTest::start_error_;

TEST_F(HttpRetrievalTest, TheSameAddressThreeTimesGivesThreeCopiesEachListed) {
  for (int i = 0; i < 3; ++i) {
    QString text = Address("/pic.gif");
    rig_.last = rig_.RetrieveOne(text);
    EXPECT_EQ(rig_.last.outcome, Outcome::Done);
  }
  const QStringList names{"pic.gif", "pic_copy1.gif", "pic_copy2.gif"};
  EXPECT_EQ(rig_.StoredNames(), names);
  EXPECT_EQ(rig_.ListedFiles(), names);
  for (const QString& name : names) EXPECT_EQ(rig_.Stored(name), "GIF89a picture");
  EXPECT_EQ(rig_.last.name, "pic_copy2.gif");
  EXPECT_EQ(rig_.status.Status(1), "Done");
  EXPECT_EQ(rig_.status.HeaderText(StatusModel::Header::Files), "  Files Downloaded (3)");
  EXPECT_EQ(rig_.preview.ThumbnailFile(), rig_.user_settings.destination + "pic_copy2.gif");
}

// A row is retrieved by its address: the size a size check learnt is shown
// beside it but is never part of what is fetched.
TEST_F(HttpRetrievalTest, RowsAreRecognisedByTheirSchemeAndRetrievedByTheirAddress) {
  tls_->WriteFile("secure.bin", "over tls");
  rig_.extra_ca = tls_->Certificates();
  QTemporaryDir elsewhere;
  QFile local(elsewhere.filePath("local.txt"));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  local.write("on this disk");
  local.close();
  const struct {
    QString row;
    qint64 size;     // -1: not known
    QString stored;  // empty: not retrieved
  } cases[] = {
      {Address("/pic.gif"), 12 * 1024, "pic.gif"},
      {Address("/pic.gif").replace("http://", "HTTP://"), 300 * 1024, "pic_copy1.gif"},
      {Address("/pic.gif").replace("http://", "Http://"), -1, "pic_copy2.gif"},
      {tls_->Url("/secure.bin").toString().replace("https://", "HTTPS://"), -1, "secure.bin"},
      {"mailto:someone@example.com", -1, "someone@example.com.txt"},
      {"MailTo:someone@example.com?subject=Hi:there", -1, "someone@example.com_copy1.txt"},
      {Address("/pic.gif") + "?width=300&quality=85", -1, "pic_copy3.gif"},
      {"www.example.com/pic.gif", -1, ""},
      {"file://" + local.fileName(), 12, "local.txt"},
  };
  RowList& rows = rig_.workspace.elements_list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.toStdString());
    const int listed = rig_.workspace.files_list.Count();
    const int row = rows.Append(c.row);
    rows.SetSize(row, c.size);
    rig_.last = rig_.RetrieveRow(row);
    if (c.stored.isEmpty()) {
      EXPECT_EQ(rig_.workspace.files_list.Count(), listed);
      EXPECT_EQ(rig_.status.Status(1), "Cannot retrieve this kind of address: " + c.row);
    } else {
      EXPECT_EQ(rig_.last.outcome, Outcome::Done);
      EXPECT_EQ(rig_.ListedFiles().last(), c.stored);
      EXPECT_TRUE(QFile::exists(rig_.user_settings.destination + c.stored));
    }
  }
  EXPECT_EQ(rig_.Stored("someone@example.com.txt"), "mailto:someone@example.com\r\n");
  EXPECT_EQ(rig_.Stored("someone@example.com_copy1.txt"),
            "MailTo:someone@example.com?subject=Hi:there\r\n");
  EXPECT_EQ(rig_.Stored("secure.bin"), "over tls");
  EXPECT_EQ(rig_.Stored("local.txt"), "on this disk");
  EXPECT_TRUE(rig_.queue.AddressBoxEnabled());
}

TEST_F(HttpRetrievalTest, AFailedTransferKeepsNothingAndTheNextOneStartsClean) {
  const QString failing[] = {
      Address("/status/404"), Address("/status/500"), Address("/truncated/200000"),
      Address("/sub/"),  // no file name to store it under
      "http://127.0.0.1:1/refused.gif",
  };
  for (const QString& address : failing) {
    SCOPED_TRACE(address.toStdString());
    QString text = address;
    rig_.last = rig_.RetrieveOne(text);
    EXPECT_EQ(rig_.last.outcome, Outcome::Failed);
    // Why, in the one form of every retrieval failure.
    EXPECT_TRUE(rig_.status.Status(1).startsWith("Error retrieving file: "))
        << rig_.status.Status(1).toStdString();
    EXPECT_GT(rig_.status.Status(1).size(), QString("Error retrieving file: ").size());
    // Nothing under a final name; what came of a cut body stays to be resumed.
    EXPECT_TRUE(FinalNames(rig_.dest.path()).isEmpty());
    EXPECT_TRUE(EveryStagedFileHasItsRecord(rig_.dest.path()));
    EXPECT_TRUE(rig_.ListedFiles().isEmpty());
    EXPECT_EQ(rig_.preview.ThumbnailFile(), "");
  }
  QString text = Address("/pic.gif");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done);
  EXPECT_EQ(rig_.ListedFiles(), QStringList{"pic.gif"});
}

// A batch with failures says how it went and keeps the failed rows selected.
TEST_F(HttpRetrievalTest, ABatchEndsWithHowManyWereRetrievedAndKeepsTheFailedRowsSelected) {
  RowList& rows = rig_.workspace.elements_list;
  for (const QString& address : {Address("/pic.gif"), Address("/status/404"), Address("/pic.gif"),
                                 Address("/status/500"), Address("/pic.gif")})
    rows.Append(address);
  rows.SelectAll();
  QStringList lines;
  QObject::connect(&rig_.status, &StatusModel::ProgressLineChanged,
                   [&lines](const QString& line) { lines << line; });
  rig_.RetrieveSelected();
  EXPECT_EQ(rows.SelectedRows(), (QList<int>{1, 3}));
  // Each retrieval has its progress line, with its place in the batch.
  EXPECT_EQ(lines.first(), "pic.gif  0 B  1 of 5");
  EXPECT_TRUE(lines.contains("404  0 B  2 of 5"));
  EXPECT_EQ(lines.last(), "");
  const QString status = rig_.status.Status(1);
  EXPECT_TRUE(status.startsWith("3 retrieved, 2 failed (failed rows stay selected; last: "
                                "Error retrieving file: HTTP 500"))
      << status.toStdString();
  EXPECT_EQ(rig_.ListedFiles().size(), 3);

  rows.DeselectAll();
  rows.SetSelected(0, true);
  rows.SetSelected(2, true);
  rig_.RetrieveSelected();
  EXPECT_EQ(rig_.status.Status(1), "2 retrieved, 0 failed");
  EXPECT_TRUE(rows.SelectedRows().isEmpty());
}

// Nothing is left under the final name; the staged file stays, with its
// record, to be resumed.
TEST_F(HttpRetrievalTest, StopInTheMiddleEndsTheTransferAndLeavesOnlyTheResumableStagedFile) {
  QStringList progress_texts;
  QObject::connect(&rig_.status, &StatusModel::StatusChanged, [&](int panel, const QString& t) {
    if (panel != 2 || !t.startsWith("(%")) return;
    progress_texts << t;
    if (rig_.status.ProgressValue() > 0) rig_.Stop();
  });
  QString text = Address("/slow/20000000");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_FALSE(progress_texts.isEmpty());
  EXPECT_EQ(rig_.last.outcome, Outcome::Stopped);
  EXPECT_EQ(rig_.StoredNames(), (QStringList{"20000000.part", "20000000.part.meta"}));
  EXPECT_TRUE(rig_.ListedFiles().isEmpty());
  EXPECT_EQ(rig_.status.Status(1), "Cancelled");
  EXPECT_EQ(rig_.status.ProgressValue(), 0);
}

TEST_F(HttpRetrievalTest, AStreamedLargeFileArrivesWhole) {
  QString text = Address("/large/50000000");
  rig_.last = rig_.RetrieveOne(text);
  EXPECT_EQ(rig_.last.outcome, Outcome::Done);
  EXPECT_EQ(QFileInfo(rig_.user_settings.destination + "50000000").size(), 50000000);
}

TEST_F(HttpRetrievalTest, ManualRetrievalAsksOnceAndAnEmptyAnswerDoesNothing) {
  bool went_busy = false;
  QObject::connect(&rig_.buttons, &CommandState::Changed, [&] { went_busy = true; });
  rig_.prompter.QueueInput("");
  rig_.queue.RetrieveManually();
  EXPECT_FALSE(went_busy);
  ASSERT_EQ(rig_.prompter.AskedBoxes().size(), 1);
  EXPECT_EQ(rig_.prompter.AskedBoxes()[0].text, "Input File to Retrieve via HTTP");
  EXPECT_EQ(rig_.prompter.AskedBoxes()[0].title, "HTTP GET");

  rig_.prompter.QueueInput(Address("/pic.gif"));
  rig_.queue.RetrieveManually();
  EXPECT_TRUE(went_busy);
  rig_.WaitForBatch();
  EXPECT_EQ(rig_.ListedFiles(), QStringList{"pic.gif"});
}

// The name the server gives (Content-Disposition) names the stored file, made
// safe as every stored name is; without a usable one the address names it.
TEST_F(HttpRetrievalTest, TheServersSuggestedNameNamesTheStoredFileWithinTheDestination) {
  const struct {
    QByteArray header;
    QString stored;
  } cases[] = {
      {"attachment; filename=\"report.pdf\"", "report.pdf"},
      {"attachment; filename=\"report.pdf\"", "report_copy1.pdf"},
      {"attachment; filename*=UTF-8''%E2%82%AC%20rates.txt", "\u20ac rates.txt"},
      {"attachment; filename=\"stra\xc3\x9f" "e.txt\"", "stra\u00dfe.txt"},
      {"attachment; filename=\"../../x\"", "x"},
      {"attachment; filename=\"/etc/passwd\"", "passwd"},
      {"attachment; filename=\"a\x01\x7f" "b.txt\"", "a__b.txt"},
      {"attachment; filename=\"..\"", "get"},
      {"attachment; filename=\"\"", "get_copy1"},
      {"attachment; filename*=UTF-8''bad%zz.txt", "get_copy2"},
  };
  const QDir above(rig_.dest.path() + "/..");
  const bool x_above = above.exists("x");
  QStringList expected;
  for (const auto& c : cases) {
    const EndedItem ended =
        rig_.RetrieveOne(Address("/named/" + QString::fromLatin1(c.header.toHex()) + "/get"));
    EXPECT_EQ(ended.outcome, Outcome::Done) << ended.cause.toStdString();
    EXPECT_EQ(ended.name, c.stored) << c.header.toStdString();
    EXPECT_EQ(rig_.Stored(c.stored), "named get") << c.header.toStdString();
    expected << c.stored;
  }
  expected.sort();
  QStringList stored = rig_.StoredNames();
  stored.sort();
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(rig_.ListedFiles().size(), expected.size());
  EXPECT_EQ(above.exists("x"), x_above);
}

}  // namespace
}  // namespace kelvane
