/*
 * Reads a downloaded file from a RowList row (Text as name, SecondText as path) and appends one
 * unless its path is already listed.
 */
#include "core/lists/downloaded_file.h"

#include "core/lists/row_list.h"

namespace kelvane {

DownloadedFile DownloadedFileAt(const RowList& files, int row) {
  return DownloadedFile{files.Text(row), files.SecondText(row)};
}

void AddDownloadedFile(RowList& files, const DownloadedFile& file) {
  for (int row = 0; row < files.Count(); ++row) {
    // Paths compare exactly, letter case included.
    if (files.SecondText(row) == file.path) return;
  }
  files.Insert(files.Count(), file.name, file.path);
}

}  // namespace kelvane
