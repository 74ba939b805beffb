#pragma once

#include <QString>

namespace kelvane {

// The save and open file dialogs. Filters are in the form "Name (*.a *.b)",
// several joined by ";;". The gui shows real dialogs; tests answer from a script.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // The chosen path; empty when the dialog was cancelled.
  virtual QString SaveFileName(const QString& filter) = 0;
  virtual QString OpenFileName(const QString& filter) = 0;
};

inline const QString kTextDocumentFilter = QStringLiteral("Text documents (*.txt)");
inline const QString kWebDocumentFilters =
    QStringLiteral("Web documents (*.html *.htm);;") + kTextDocumentFilter;

}  // namespace kelvane
