// The one retrieval path at one connection and at four, over HTTP and FTP:
// addresses with blanks, escapes and letters beyond ASCII arrive under the
// same names with the same status texts either way, alone and together.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>

#include "platform/retrieval/retrieval_rig.h"
#include "support/awkward_addresses.h"
#include "support/ftp_test_server.h"
#include "support/http_test_server.h"

namespace kelvane {
namespace {

using testing::AwkwardAddress;
using testing::ServeAwkwardFiles;
using testing::EndedItem;
using testing::FtpTestServer;
using testing::HttpTestServer;
using testing::kAwkwardAddresses;
using testing::RetrievalRig;

enum class Protocol { Http, Ftp };

// What a person sees of one batch.
struct BatchSeen {
  QStringList stored;           // the destination's files, sorted
  QHash<QString, QByteArray> bytes;
  QStringList listed;           // the downloaded files list, sorted
  QSet<QString> status_texts;   // every text the status line showed
  QString last_status;
  QList<int> selected;          // rows still selected at the end
  QStringList failures;         // each failed item's status text
};

class OnePathTest : public ::testing::TestWithParam<Protocol> {
 protected:
  static void SetUpTestSuite() {
    tree_ = new QTemporaryDir;
    http_ = new HttpTestServer;
    ftp_ = new FtpTestServer;
    if (!ServeAwkwardFiles(tree_->path(), *http_)) start_error_ = "cannot write the served tree";
    if (http_->Start(&start_error_)) ftp_->StartPyftpdlib(tree_->path(), &start_error_);
  }
  static void TearDownTestSuite() {
    delete ftp_;
    delete http_;
    delete tree_;
  }
  void SetUp() override { ASSERT_TRUE(start_error_.isEmpty()) << start_error_.toStdString(); }

  static QString Address(const AwkwardAddress& address) {
    return GetParam() == Protocol::Http ? AwkwardWebAddress(http_->Url("/").port(), address)
                                        : AwkwardFtpAddress(ftp_->Port(), address);
  }
  static QString StoredName(const AwkwardAddress& address) {
    return QString::fromUtf8(GetParam() == Protocol::Http ? address.web_stored : address.served);
  }
  static QString Missing() {
    return GetParam() == Protocol::Http ? http_->Url("/status/404").toString()
                                        : QStringLiteral("ftp://127.0.0.1:%1/missing.bin")
                                              .arg(ftp_->Port());
  }

  // Every awkward row and a missing one, selected, with sizes beside them
  // ("(2k)"), retrieved `connections` at once.
  static BatchSeen RetrieveRows(int connections) {
    RetrievalRig rig;
    BatchSeen seen;
    QObject::connect(&rig.status, &StatusModel::StatusChanged,
                     [&seen](int panel, const QString& text) {
                       // One FTP file's percentage shows only while it runs alone.
                       if (panel == 1 && !text.startsWith("Connected, Retrieving File (%"))
                         seen.status_texts.insert(text);
                     });
    RowList& rows = rig.workspace.elements_list;
    for (const AwkwardAddress& address : kAwkwardAddresses) rows.Append(Address(address));
    rows.Append(Missing());
    for (int row = 0; row < rows.Count(); ++row) {
      rows.SetSize(row, 2048);
      rows.SetSelected(row, true);
    }
    rig.connections = connections;
    rig.RetrieveSelected();
    seen.stored = rig.StoredNames();
    for (const QString& name : seen.stored) seen.bytes[name] = rig.Stored(name);
    seen.listed = rig.ListedFiles();
    seen.listed.sort();
    seen.last_status = rig.status.Status(1);
    seen.selected = rows.SelectedRows();
    for (const EndedItem& item : rig.ended)
      if (item.outcome == Outcome::Failed) seen.failures << item.reason;
    return seen;
  }

  static inline QTemporaryDir* tree_ = nullptr;
  static inline HttpTestServer* http_ = nullptr;
  static inline FtpTestServer* ftp_ = nullptr;
  static inline QString start_error_;
};

TEST_P(OnePathTest, EachAddressAloneIsRetrievedByWhatItNames) {
  for (int connections : {1, 4}) {
    RetrievalRig rig;
    rig.connections = connections;
    for (const AwkwardAddress& address : kAwkwardAddresses) {
      SCOPED_TRACE(QStringLiteral("%1 at once: %2").arg(connections).arg(Address(address))
                       .toStdString());
      const EndedItem item = rig.RetrieveOne(Address(address));
      EXPECT_EQ(item.outcome, Outcome::Done) << item.reason.toStdString();
      EXPECT_EQ(item.name, StoredName(address));
      EXPECT_EQ(rig.Stored(StoredName(address)), AwkwardContent(address));
      EXPECT_EQ(rig.status.Status(1), "Done");
    }
  }
}

// One at a time and four at once: the same files under the same names, the
// same texts on the status line, the same rows left selected.
TEST_P(OnePathTest, OneConnectionAndFourGiveTheSameFilesNamesAndTexts) {
  const BatchSeen one = RetrieveRows(1);
  const BatchSeen four = RetrieveRows(4);

  QStringList expected;
  for (const AwkwardAddress& address : kAwkwardAddresses) expected << StoredName(address);
  expected.sort();
  EXPECT_EQ(one.stored, expected);
  EXPECT_EQ(one.listed, expected);
  for (const AwkwardAddress& address : kAwkwardAddresses)
    EXPECT_EQ(one.bytes.value(StoredName(address)), AwkwardContent(address)) << address.served;
  const QList<int> missing_row{int(std::size(kAwkwardAddresses))};
  EXPECT_EQ(one.selected, missing_row);
  ASSERT_EQ(one.failures.size(), 1);
  EXPECT_EQ(one.last_status, "4 retrieved, 1 failed (failed rows stay selected; last: " +
                                 one.failures[0] + ")");
  for (const AwkwardAddress& address : kAwkwardAddresses)
    EXPECT_TRUE(one.status_texts.contains("Retrieving File: " + StoredName(address)))
        << address.served;
  EXPECT_TRUE(one.status_texts.contains("Done"));

  EXPECT_EQ(four.stored, one.stored);
  EXPECT_EQ(four.bytes, one.bytes);
  EXPECT_EQ(four.listed, one.listed);
  EXPECT_EQ(four.selected, one.selected);
  EXPECT_EQ(four.failures, one.failures);
  EXPECT_EQ(four.last_status, one.last_status);
  EXPECT_EQ(four.status_texts, one.status_texts);
}

INSTANTIATE_TEST_SUITE_P(Protocols, OnePathTest, ::testing::Values(Protocol::Http, Protocol::Ftp),
                         [](const ::testing::TestParamInfo<Protocol>& info) {
                           return std::string(info.param == Protocol::Http ? "Http" : "Ftp");
                         });

}  // namespace
}  // namespace kelvane
