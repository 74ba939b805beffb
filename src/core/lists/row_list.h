#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QTimer>
#include <vector>

#include "core/lists/list_row.h"
#include "core/text/case_blind_text.h"

namespace kelvane {

// The list behind every list of the program: the elements, the downloaded
// files, the crawler's two directory queues and the file-type catalogue.
//
// Roles for the view: Qt::DisplayRole gives the row's text, Qt::DecorationRole
// its picture, SelectedRole (a custom role, bool, also writable through
// setData) its selected flag, SecondTextRole and NumberRole the other two
// fields. The selected flag is the user's highlight, not a check box, so it is
// deliberately not Qt::CheckStateRole (a delegate would draw a box for it).
//
// Rows are appended in batches: Append and Insert at the end add the row at
// once for the program (Count, Text, Find, ... see it) but tell the views only
// when the event loop next runs (while Redraw is off: when it is turned on),
// or at Flush, in one insertion of all rows added since. rowCount() is what
// the views have been told. Every other change publishes the pending rows
// first. AppendRows publishes at once.
//
// Find ignores letter case and takes constant time: a hash from each text,
// compared ignoring case, to the rows holding it is kept in step with every
// change.
class RowList : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { SelectedRole = Qt::UserRole + 1, SecondTextRole, NumberRole };

  explicit RowList(QObject* parent = nullptr);

  int Count() const { return int(rows_.size()); }

  // The focused row, -1 when none. A position out of range sets -1.
  int CurrentRow() const { return current_row_; }
  void SetCurrentRow(int row);

  // Row fields. Reading a position out of range gives an empty value; writing
  // one does nothing.
  QString Text(int row) const;
  void SetText(int row, const QString& text);
  QString SecondText(int row) const;
  void SetSecondText(int row, const QString& second_text);
  int Number(int row) const;
  void SetNumber(int row, int number);
  QVariant Picture(int row) const;
  void SetPicture(int row, const QVariant& picture);
  // The element's size in bytes, -1 when not known. A known size is shown
  // after the text (ShownText) but never becomes part of it.
  qint64 Size(int row) const;
  void SetSize(int row, qint64 bytes);
  // What the view, the export and a search see: the text with the size
  // annotation, when the size is known.
  QString ShownText(int row) const;
  // All fields of a row; `row` must be in range.
  const ListRow& Row(int row) const { return rows_.at(row); }

  // Adds a row at the end; returns its position.
  int Append(const QString& text);
  // A position out of range appends. Returns the row's position.
  int Insert(int position, const QString& text, const QString& second_text = QString(),
             int number = 0, const QVariant& picture = QVariant());
  void AppendRows(QList<ListRow> rows);
  // How AppendNew tells a repeated text: ignoring letter case, or only the
  // exact same text (an FTP server's "Case.gif" and "case.gif" are two files).
  enum class Sameness { kCaseBlind, kExact };
  // Appends a row unless one already holds the text (as `sameness` compares),
  // with one look-up in the index for both; `picture()` is asked for a new row
  // only. True when the row was added.
  template <typename MakePicture>
  bool AppendNew(const QString& text, const QString& second_text, MakePicture picture,
                 Sameness sameness = Sameness::kCaseBlind);
  void Remove(int row);
  void Clear();

  // Position of a row whose text equals `text` ignoring letter case (the first
  // such row), -1 when none.
  int Find(const QString& text) const;

  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  int SelectedCount() const { return selected_count_; }
  QList<int> SelectedRows() const;
  void SelectAll();
  // Selects exactly the given rows (out of range ones are ignored) and no
  // other, told to the views as one change.
  void SelectOnly(const std::vector<int>& rows);
  void DeselectAll();

  // While off, the view should not paint and appends are held back; turning
  // it on publishes them.
  bool Redraw() const { return redraw_; }
  void SetRedraw(bool on);

  // Saves each row's text and number (layout: list_file.h); false when the
  // file could not be written, and then the file on disk is left as it was.
  bool SaveToFile(const QString& path) const;
  // Replaces the rows with those of the file; false, with the list untouched,
  // when it cannot be opened.
  bool LoadFromFile(const QString& path);

  // Tells the views of the rows appended since the last time.
  void Flush();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void CurrentRowChanged(int row);
  void RedrawChanged(bool on);

 private:
  // The first row holding a text, by stored position; a new entry has -1.
  // Further rows with the same text are listed in repeats_, lowest first, so
  // that a list without repeated texts pays nothing for them.
  struct IndexEntry {
    qint64 first = -1;
    bool repeated = false;
  };

  bool InRange(int row) const { return row >= 0 && row < Count(); }
  // Stored positions are positions plus base_, so that removing row 0 (the
  // crawler's queue does that all the time) shifts no entry.
  qint64 Stored(int row) const { return row + base_; }
  void IndexAdd(const QString& text, qint64 stored);
  // Whether a row of the entry (all hold `text` ignoring case) holds it exactly.
  bool HoldsExactly(const IndexEntry& entry, const QString& text) const;
  void IndexRemove(const QString& text, qint64 stored);
  void IndexMove(const QString& text, qint64 from, qint64 to);
  void AddRowAt(int position, ListRow row);
  void ScheduleFlush();
  void EmitRowChanged(int row, int role);
  void SetSelectedFlag(ListRow& row, bool selected);

  QList<ListRow> rows_;
  QHash<CaseBlindKey, IndexEntry> index_;
  QHash<CaseBlindKey, std::vector<qint64>> repeats_;
  qint64 base_ = 0;
  int published_ = 0;
  int current_row_ = -1;
  int selected_count_ = 0;
  bool redraw_ = true;
  QTimer flush_timer_;
};

template <typename MakePicture>
bool RowList::AppendNew(const QString& text, const QString& second_text, MakePicture picture,
                        Sameness sameness) {
  IndexEntry& entry = index_[CaseBlindKey{text}];
  if (entry.first >= 0) {
    if (sameness == Sameness::kCaseBlind || HoldsExactly(entry, text)) return false;
    IndexAdd(text, Stored(Count()));  // a twin in another letter case
  } else {
    entry.first = Stored(Count());
  }
  rows_.append(ListRow{text, second_text, 0, picture(), false});
  ScheduleFlush();
  return true;
}

}  // namespace kelvane
