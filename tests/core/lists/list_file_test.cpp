#include "core/lists/list_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "support/file_bytes.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using testing::FileBytes;

class ListFileTest : public ::testing::Test {
 protected:
  QString Path() const { return dir_.filePath("list.lst"); }

  // The texts and numbers that come back after writing `rows` and reading them.
  QList<ListRow> RoundTrip(const QList<ListRow>& rows) {
    EXPECT_TRUE(WriteListFile(Path(), rows));
    return ReadListFile(Path()).value_or(QList<ListRow>{});
  }

  void WriteBytes(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir dir_;
};

ListRow Row(const QString& text, int number) {
  ListRow row;
  row.text = text;
  row.number = number;
  return row;
}

void ExpectSameRows(const QList<ListRow>& read, const QList<ListRow>& written) {
  ASSERT_EQ(read.size(), written.size());
  for (qsizetype i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].text, written[i].text) << "row " << i;
    EXPECT_EQ(read[i].number, written[i].number) << "row " << i;
  }
}

TEST_F(ListFileTest, TextsThatUtf8CannotCarryComeBackUnchanged) {
  const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00)), mark(char16_t(0xFEFF));
  const QList<QString> firsts = {
      QString(mark) + "gif",                 // taken for a byte-order mark before
      QString(mark),
      QString(mark) + mark + "x",
      QString(high),                         // came back as U+FFFD before
      QString(low) + high,                   // a pair the wrong way round
      QString("a") + high + low + "b",       // a real pair stays a pair
      "\\uD800",                             // typed as it stands
      QString("\\") + high,
  };
  for (const QString& first : firsts) {
    SCOPED_TRACE(first.toStdString());
    const QList<ListRow> rows = {Row(first, 3), Row(QString(mark) + high, -1),
                                 Row(QString("t\tr\rn\n\\"), 0), Row("", 7)};
    ExpectSameRows(RoundTrip(rows), rows);
  }
}

TEST_F(ListFileTest, RandomListsComeBackUnchanged) {
  QRandomGenerator random(11);
  const char16_t units[] = {u'a', u'Z', u'7', u' ', u'\t', u'\r', u'\n', u'\\', u'u', u'D', u'8',
                            0,    1,    0xFEFF, 0xFFFE, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE9};
  for (int round = 0; round < 300; ++round) {
    QList<ListRow> rows;
    const int count = random.bounded(1, 6);
    for (int r = 0; r < count; ++r) {
      QString text;
      const int length = random.bounded(0, 12);
      for (int k = 0; k < length; ++k) text += QChar(units[random.bounded(int(std::size(units)))]);
      rows.append(Row(text, int(random.generate())));
    }
    ExpectSameRows(RoundTrip(rows), rows);
    if (HasFailure()) return;
  }
}

TEST_F(ListFileTest, FilesOfEarlierVersionsReadAsBefore) {
  struct Case {
    QByteArray bytes;
    QList<ListRow> rows;
  };
  const Case cases[] = {
      {"gif\t1\nzip\t0\n", {Row("gif", 1), Row("zip", 0)}},
      {"\xef\xbb\xbfgif\t1\n", {Row("gif", 1)}},  // a mark at the start is no text
      {"a\\\\uD800\t2\n", {Row("a\\uD800", 2)}},  // a backslash written doubled
      {"C:\\x\\u12\t0\n", {Row("C:\\x\\u12", 0)}},  // a lone backslash stands for itself
      {"\\uZZZZ\t0\n", {Row("\\uZZZZ", 0)}},
      {"\\u0041\t0\n", {Row("\\u0041", 0)}},  // only halves of characters are escaped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    WriteBytes(c.bytes);
    ExpectSameRows(ReadListFile(Path()).value_or(QList<ListRow>{}), c.rows);
  }
}

TEST_F(ListFileTest, OrdinaryListsAreWrittenAsBefore) {
  ASSERT_TRUE(WriteListFile(Path(), {Row("gif", 1), Row(QString("x") + QChar(0xFEFF), 0)}));
  EXPECT_EQ(FileBytes(Path()), QByteArray("gif\t1\nx\xef\xbb\xbf\t0\n"));
  ASSERT_TRUE(WriteListFile(Path(), {Row(QString(QChar(0xFEFF)) + "gif", 1)}));
  EXPECT_EQ(FileBytes(Path()), QByteArray("\xef\xbb\xbf\xef\xbb\xbfgif\t1\n"));
  ASSERT_TRUE(WriteListFile(Path(), {Row(QString("a") + QChar(char16_t(0xDC00)), 1)}));
  EXPECT_EQ(FileBytes(Path()), QByteArray("a\\uDC00\t1\n"));
}

}  // namespace
}  // namespace kelvane
