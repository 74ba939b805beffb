/*
 * Maintains the in-memory list of file extensions with their wanted flags, read from one path and
 * saved to another, and answers whether a file name's type is wanted. Every change to a row's flag
 * goes through SetWanted, so the number and the glyph stay in step. SetGlyphs and LoadCatalogue
 * repaint every row from its flag. GetWantedType consults the operations' stop request, so its
 * answer for a name can differ depending on when it is asked.
 */
#include "core/setup/file_type_catalogue.h"

#include <QDir>
#include <QFileInfo>

namespace kelvane {
namespace {

// Strips only the space character at both ends, not tabs or other white space: "  a.txt " gives
// "a.txt".
QString TrimSpaces(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text.at(start) == ' ') ++start;
  while (end > start && text.at(end - 1) == ' ') --end;
  return text.mid(start, end - start);
}

// Character by character, so that no character turns into two.
QString UpperEachChar(QString text) {
  for (QChar& c : text) c = c.toUpper();
  return text;
}

QString LowerEachChar(QString text) {
  for (QChar& c : text) c = c.toLower();
  return text;
}

}  // namespace

FileTypeCatalogue::FileTypeCatalogue(const Operations& operations, QString file_path,
                                     QString edit_path)
    : operations_(operations),
      file_path_(std::move(file_path)),
      edit_path_(edit_path.isEmpty() ? file_path_ : std::move(edit_path)) {}

void FileTypeCatalogue::SetGlyphs(const QVariant& not_wanted, const QVariant& wanted) {
  not_wanted_glyph_ = not_wanted;
  wanted_glyph_ = wanted;
  for (int row = 0; row < list_.Count(); ++row) list_.SetPicture(row, Glyph(Wanted(row)));
}

QString FileTypeCatalogue::GetWantedType(const QString& text) const {
  QString candidate = text;
  // Text beginning with a dot is taken as an extension already; anything else is treated as a file
  // name.
  if (!text.startsWith('.')) {
    candidate = TrimSpaces(text);
    const qsizetype dot = candidate.lastIndexOf('.');
    // A name with no dot at all has no type.
    if (dot < 0) return QString();
    // A stop request cuts the search for the last dot short, as the scan that
    // asks is about to end anyway; the whole name is then looked at.
    if (!operations_.StopRequested())
      candidate = TrimSpaces(UpperEachChar(candidate.mid(dot)));
  }
  // Drops everything up to and including the first dot: ".TXT" gives "TXT" and ".tar.gz" gives
  // "tar.gz"; after a stop request, "readme.txt" keeps its whole name and becomes "txt".
  const qsizetype first_dot = candidate.indexOf('.');
  if (first_dot >= 0) candidate = candidate.mid(first_dot + 1);
  const int row = list_.Find(candidate);
  // A listed type that is not wanted gives the same empty answer as an unlisted one.
  if (row < 0 || !Wanted(row)) return QString();
  return candidate;
}

void FileTypeCatalogue::LoadCatalogue() {
  list_.Clear();
  // A missing file leaves the list cleared rather than keeping earlier rows.
  if (QFileInfo(file_path_).isFile()) list_.LoadFromFile(file_path_);
  for (int row = 0; row < list_.Count(); ++row) list_.SetPicture(row, Glyph(Wanted(row)));
}

bool FileTypeCatalogue::SaveCatalogue() const {
  // The folder is made only when edits go to a separate path; an empty edit path was already
  // replaced by file_path_ when the catalogue was built.
  if (edit_path_ != file_path_ && !QDir().mkpath(QFileInfo(edit_path_).path())) return false;
  return list_.SaveToFile(edit_path_);
}

void FileTypeCatalogue::ToggleFileType() {
  const int row = list_.CurrentRow();
  if (row < 0) return;
  // Any number other than 0 turns the row unwanted, so a stray 2 becomes 0 while 0 becomes 1.
  SetWanted(row, list_.Number(row) == 0);
}

void FileTypeCatalogue::AddFileType(Prompter& prompter) {
  QString extension = prompter.Input(QStringLiteral("Enter file extension:"),
                                     QStringLiteral("File Type"), QString());
  if (extension.startsWith('.')) extension.remove(0, 1);
  // Lowered before the lookup and the insert, so ".JPG" is found or stored as "jpg".
  extension = LowerEachChar(extension);
  if (extension.isEmpty()) return;
  int row = list_.Find(extension);
  if (row < 0) {
    // A new type starts wanted, and its glyph says so.
    row = list_.Insert(list_.Count(), extension);
    SetWanted(row, true);
  }
  // The row, new or already listed, becomes the only selected row and the current one.
  list_.DeselectAll();
  list_.SetSelected(row, true);
  list_.SetCurrentRow(row);
}

void FileTypeCatalogue::DeleteFileType() {
  // Removes nothing when no row is current.
  if (list_.CurrentRow() >= 0) list_.Remove(list_.CurrentRow());
}

void FileTypeCatalogue::SetAllFileTypes(bool wanted) {
  for (int row = 0; row < list_.Count(); ++row) SetWanted(row, wanted);
}

// A row's number is its flag in the catalogue file: 1 wanted, 0 not.
bool FileTypeCatalogue::Wanted(int row) const { return list_.Number(row) == 1; }

void FileTypeCatalogue::SetWanted(int row, bool wanted) {
  list_.SetNumber(row, wanted ? 1 : 0);
  list_.SetPicture(row, Glyph(wanted));
}

}  // namespace kelvane
