#pragma once

#include <QString>
#include <functional>

#include "core/run/operation_result.h"

namespace kelvane {

class ElementTable;
class FileDialogs;
class Prompter;
class RowList;
struct CurrentPage;

// Export list to text file: "URL List for " and the address, an empty line,
// then the text of every row of the elements list, one a line: the rows shown,
// in the order shown, when the table is given.
class ListExport {
 public:
  ListExport(const CurrentPage& page, RowList& rows, Prompter& prompter, FileDialogs& dialogs);

  void SetShownRows(const ElementTable* shown) { shown_ = shown; }

  void Export();

  // Writes the export file; a failure says why, and a file that was there
  // keeps its old content.
  static OperationResult WriteExport(const QString& path, const QString& address,
                                     const RowList& rows, const ElementTable* shown = nullptr);

 private:
  const CurrentPage& page_;
  RowList& rows_;
  Prompter& prompter_;
  FileDialogs& dialogs_;
  const ElementTable* shown_ = nullptr;
};

// Open File: a page stored on disk, opened and harvested like a fetched one.
class LocalOpen {
 public:
  LocalOpen(CurrentPage& page, FileDialogs& dialogs);

  // Opens and harvests an address (the connect step).
  void SetOpenAddress(std::function<void(const QString&)> open_address) {
    open_address_ = std::move(open_address);
  }
  // Puts an address in the address box.
  void SetShowAddress(std::function<void(const QString&)> show_address) {
    show_address_ = std::move(show_address);
  }

  void OpenFile();

 private:
  CurrentPage& page_;
  FileDialogs& dialogs_;
  std::function<void(const QString&)> open_address_;
  std::function<void(const QString&)> show_address_;
};

// The address of a local file: "file://" and its absolute path.
QString LocalFileAddress(const QString& path);

}  // namespace kelvane
