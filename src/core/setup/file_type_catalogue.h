#pragma once

#include <QString>
#include <QVariant>

#include "core/lists/row_list.h"
#include "core/run/operations.h"
#include "core/run/prompter.h"

namespace kelvane {

// The file-type catalogue: which extensions the harvest lists. One row per
// extension, in file order: the row's text is the extension without its dot,
// its number the wanted flag (only 1 counts as wanted), its picture the glyph
// of that flag. Edits change the rows in memory; SaveCatalogue writes them
// (the Setup dialog's OK or Save), so that Cancel leaves the file as it was.
class FileTypeCatalogue {
 public:
  // Read from `file_path`; edits are written to `edit_path` (empty: the same
  // file), whose folder is made when missing.
  FileTypeCatalogue(const Operations& operations, QString file_path, QString edit_path = QString());

  // The list the Setup dialog shows.
  RowList& List() { return list_; }
  const RowList& List() const { return list_; }
  const QString& FilePath() const { return file_path_; }
  const QString& EditPath() const { return edit_path_; }

  // The two glyphs, pictures the dialog supplies; set on every row at once.
  void SetGlyphs(const QVariant& not_wanted, const QVariant& wanted);
  const QVariant& Glyph(bool wanted) const { return wanted ? wanted_glyph_ : not_wanted_glyph_; }

  // "readme.txt" gives "TXT", ".gif" gives "gif" when that type is listed and
  // wanted; otherwise the empty text.
  QString GetWantedType(const QString& text) const;

  // Fills the list from the file; a missing file leaves it empty.
  void LoadCatalogue();
  // Writes every row to the file, replacing it. False when that failed; the
  // rows in memory keep the change either way.
  bool SaveCatalogue() const;

  // The edits of the dialog's "File Types" tab, in memory.
  void ToggleFileType();
  // Asks once for an extension ("jpg" or ".jpg") and adds it, wanted, as the
  // current row; one listed already becomes the current row instead.
  void AddFileType(Prompter& prompter);
  void DeleteFileType();
  void SetAllFileTypes(bool wanted);

 private:
  bool Wanted(int row) const;
  void SetWanted(int row, bool wanted);

  const Operations& operations_;
  QString file_path_;
  QString edit_path_;
  RowList list_;
  QVariant not_wanted_glyph_;
  QVariant wanted_glyph_;
};

}  // namespace kelvane
