// The file-type catalogue read from any file: the wanted-type test answers
// for every row, and the catalogue saved and loaded again is the same.
#include <QFile>
#include <QTemporaryDir>

#include "core/setup/file_type_catalogue.h"
#include "fuzz_support.h"

namespace {

using namespace kelvane;

QStringList Rows(const RowList& list) {
  QStringList rows;
  for (int row = 0; row < list.Count(); ++row)
    rows << list.Text(row) + u'\t' + QString::number(list.Number(row));
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  fuzz::Input input(data, size);
  static QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("Filetypes.lst"));
  {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(input.RestBytes());
  }
  Operations operations;
  FileTypeCatalogue catalogue(operations, path);
  catalogue.LoadCatalogue();
  for (int row = 0; row < catalogue.List().Count(); ++row) {
    const QString type = catalogue.List().Text(row);
    catalogue.GetWantedType(QStringLiteral("name.") + type);
    catalogue.GetWantedType(type);
  }
  const QStringList loaded = Rows(catalogue.List());
  FUZZ_CHECK(catalogue.SaveCatalogue());
  FileTypeCatalogue again(operations, path);
  again.LoadCatalogue();
  FUZZ_CHECK(Rows(again.List()) == loaded);
  return 0;
}
