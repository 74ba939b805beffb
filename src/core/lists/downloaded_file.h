#pragma once

#include <QString>

namespace kelvane {

class RowList;

// A row of the downloaded files: the name shown, and the full path the file
// was stored at (the destination may change later).
struct DownloadedFile {
  QString name;
  QString path;
};

DownloadedFile DownloadedFileAt(const RowList& files, int row);
// Adds the file unless a row already holds its path.
void AddDownloadedFile(RowList& files, const DownloadedFile& file);

}  // namespace kelvane
