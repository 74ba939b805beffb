// Stored lists read back: any file reads, and what it gave is written and
// read back unchanged; rows of any 16-bit units (lone surrogates, U+FEFF
// first) come back unchanged too.
#include <QFile>
#include <QTemporaryDir>

#include "core/lists/list_file.h"
#include "fuzz_support.h"

namespace {

using namespace kelvane;

QString ListPath() {
  static QTemporaryDir dir;
  return dir.filePath(QStringLiteral("list.lst"));
}

void ExpectRoundTrip(const QList<ListRow>& rows) {
  FUZZ_CHECK(WriteListFile(ListPath(), rows));
  const std::optional<QList<ListRow>> read = ReadListFile(ListPath());
  FUZZ_CHECK(read.has_value() && read->size() == rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    FUZZ_CHECK(read->at(i).text == rows[i].text);
    FUZZ_CHECK(read->at(i).number == rows[i].number);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const bool as_rows = input.Byte() % 2 == 1;
  if (as_rows) {
    // Rows of units, split at every U+0000, numbered by their position.
    QList<ListRow> rows;
    const QStringList texts = input.RestAsUnits().split(QChar(0));
    for (qsizetype i = 0; i < texts.size(); ++i) {
      ListRow row;
      row.text = texts[i];
      row.number = int(i) - 3;
      rows.append(row);
    }
    ExpectRoundTrip(rows);
    return 0;
  }
  {
    QFile file(ListPath());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input.RestBytes());
  }
  const std::optional<QList<ListRow>> read = ReadListFile(ListPath());
  FUZZ_CHECK(read.has_value());
  ExpectRoundTrip(*read);
  return 0;
}
