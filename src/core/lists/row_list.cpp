/*
 * Keeps the rows of a list model together with an index from case-blind text to row positions, and
 * tells views about appended rows in batches. An append at the end updates rows_ and the index at
 * once but only schedules a single-shot flush. Every other change calls Flush first, so views
 * already hold every row before a change signal names one. Positions in the index are stored as
 * row plus base_, so removing row 0 only raises base_, while inserts and removes elsewhere shift
 * entries one at a time through IndexMove. selected_count_ follows the selected flags and lets
 * SelectedRows stop early.
 */
#include "core/lists/row_list.h"

#include <algorithm>

#include "core/lists/list_file.h"
#include "core/lists/size_texts.h"
#include "core/text/case_blind_text.h"

namespace kelvane {

RowList::RowList(QObject* parent) : QAbstractListModel(parent) {
  // Single-shot with interval 0: every append made before control returns to the event loop is
  // announced in one beginInsertRows.
  flush_timer_.setSingleShot(true);
  flush_timer_.setInterval(0);
  connect(&flush_timer_, &QTimer::timeout, this, &RowList::Flush);
}

void RowList::SetCurrentRow(int row) {
  if (!InRange(row)) row = -1;
  if (row == current_row_) return;
  current_row_ = row;
  emit CurrentRowChanged(row);
}

QString RowList::Text(int row) const { return InRange(row) ? rows_.at(row).text : QString(); }

void RowList::SetText(int row, const QString& text) {
  if (!InRange(row)) return;
  // Without publishing first, an appended but unpublished row is past rowCount, so index() would
  // give an invalid index for dataChanged.
  Flush();
  // The index is keyed on the text, so the old text's entry goes before the change and the new one
  // is added after; the stored position stays the same.
  IndexRemove(rows_.at(row).text, Stored(row));
  rows_[row].text = text;
  IndexAdd(text, Stored(row));
  EmitRowChanged(row, Qt::DisplayRole);
}

QString RowList::SecondText(int row) const {
  return InRange(row) ? rows_.at(row).second_text : QString();
}

void RowList::SetSecondText(int row, const QString& second_text) {
  if (!InRange(row)) return;
  Flush();
  rows_[row].second_text = second_text;
  EmitRowChanged(row, SecondTextRole);
}

qint64 RowList::Size(int row) const { return InRange(row) ? rows_.at(row).size : -1; }

void RowList::SetSize(int row, qint64 bytes) {
  if (!InRange(row)) return;
  Flush();
  rows_[row].size = bytes;
  EmitRowChanged(row, Qt::DisplayRole);
}

QString RowList::ShownText(int row) const {
  if (!InRange(row)) return QString();
  const ListRow& shown = rows_.at(row);
  // Size -1 shows the bare text; any known size appends SizeAnnotation(size) to the text for
  // display only.
  return shown.size < 0 ? shown.text : shown.text + SizeAnnotation(shown.size);
}

int RowList::Number(int row) const { return InRange(row) ? rows_.at(row).number : 0; }

void RowList::SetNumber(int row, int number) {
  if (!InRange(row)) return;
  Flush();
  rows_[row].number = number;
  EmitRowChanged(row, NumberRole);
}

QVariant RowList::Picture(int row) const {
  return InRange(row) ? rows_.at(row).picture : QVariant();
}

void RowList::SetPicture(int row, const QVariant& picture) {
  if (!InRange(row)) return;
  Flush();
  rows_[row].picture = picture;
  EmitRowChanged(row, Qt::DecorationRole);
}

int RowList::Append(const QString& text) {
  ListRow row;
  row.text = text;
  AddRowAt(Count(), std::move(row));
  return Count() - 1;
}

int RowList::Insert(int position, const QString& text, const QString& second_text, int number,
                   const QVariant& picture) {
  // Example: with 3 rows, position 7 or -1 becomes 3, an append, which takes the deferred path in
  // AddRowAt.
  if (position < 0 || position > Count()) position = Count();
  AddRowAt(position, ListRow{text, second_text, number, picture, false});
  return position;
}

void RowList::AppendRows(QList<ListRow> rows) {
  // Reserving for the whole batch avoids repeated growth; the single Flush at the end publishes
  // all new rows as one insertion instead of waiting for the event loop.
  rows_.reserve(rows_.size() + rows.size());
  index_.reserve(index_.size() + rows.size());
  for (ListRow& row : rows) AddRowAt(Count(), std::move(row));
  Flush();
}

void RowList::AddRowAt(int position, ListRow row) {
  // A row may arrive already selected, since AppendRows takes whole ListRows, so the count is kept
  // here for both paths.
  if (row.selected) ++selected_count_;
  // An append at the end is indexed and stored now and published later; no existing stored
  // position moves.
  if (position == Count()) {
    IndexAdd(row.text, Stored(position));
    rows_.append(std::move(row));
    ScheduleFlush();
    return;
  }
  // A middle insertion must follow the pending rows being published, or the positions in
  // beginInsertRows would not match what the views hold.
  Flush();
  beginInsertRows(QModelIndex(), position, position);
  // From the end backwards, so that no two rows ever hold the same stored position.
  for (int i = Count() - 1; i >= position; --i)
    IndexMove(rows_.at(i).text, Stored(i), Stored(i + 1));
  IndexAdd(row.text, Stored(position));
  rows_.insert(position, std::move(row));
  // Counts the inserted row as published because the views are told of it now; after the Flush
  // above, no row is pending.
  ++published_;
  endInsertRows();
  // Keeps focus on the same row: with the current row at 4, inserting at 2 moves it to 5.
  if (current_row_ >= position) SetCurrentRow(current_row_ + 1);
}

void RowList::Remove(int row) {
  if (!InRange(row)) return;
  Flush();
  beginRemoveRows(QModelIndex(), row, row);
  IndexRemove(rows_.at(row).text, Stored(row));
  // Removing row 0 only raises base_. Example: rows A, B, C stored at 0, 1, 2; after removing A,
  // base_ is 1 and B, now row 0, is still stored at 1.
  if (row == 0) {
    ++base_;
  } else {
    // Later rows shift down in ascending order, each into the slot just freed, so no two rows
    // share a stored position.
    for (int i = row + 1; i < Count(); ++i)
      IndexMove(rows_.at(i).text, Stored(i), Stored(i - 1));
  }
  // The flag is read before removeAt drops the row.
  if (rows_.at(row).selected) --selected_count_;
  rows_.removeAt(row);
  // Flush made published_ equal to Count, so lowering both keeps them equal.
  --published_;
  endRemoveRows();
  // Focus on the removed row is cleared; a focused row after it moves up by one.
  if (current_row_ == row)
    SetCurrentRow(-1);
  else if (current_row_ > row)
    SetCurrentRow(current_row_ - 1);
}

void RowList::Clear() {
  // Stopped so that no flush timeout arrives for rows the reset has already dropped.
  flush_timer_.stop();
  beginResetModel();
  rows_.clear();
  index_.clear();
  repeats_.clear();
  // With the index empty, stored positions can start over from row positions.
  base_ = 0;
  published_ = 0;
  selected_count_ = 0;
  endResetModel();
  SetCurrentRow(-1);
}

int RowList::Find(const QString& text) const {
  const auto it = index_.constFind(CaseBlindKey{text});
  // Subtracting base_ turns the lowest stored position of the text's entry into a row position.
  return it == index_.cend() ? -1 : int(it->first - base_);
}

bool RowList::Selected(int row) const { return InRange(row) && rows_.at(row).selected; }

void RowList::SetSelected(int row, bool selected) {
  // An unchanged flag returns early, so no change signal is sent.
  if (!InRange(row) || rows_.at(row).selected == selected) return;
  Flush();
  SetSelectedFlag(rows_[row], selected);
  EmitRowChanged(row, SelectedRole);
}

QList<int> RowList::SelectedRows() const {
  QList<int> selected;
  selected.reserve(selected_count_);
  // The loop stops once selected_count_ rows are found, so a selection near the top does not walk
  // the rest of the list.
  for (int i = 0; i < Count() && selected.size() < selected_count_; ++i)
    if (rows_.at(i).selected) selected.append(i);
  return selected;
}

void RowList::SelectAll() {
  Flush();
  for (ListRow& row : rows_) row.selected = true;
  selected_count_ = Count();
  // One dataChanged over all rows instead of one per row.
  if (Count() > 0) emit dataChanged(index(0), index(Count() - 1), {SelectedRole});
}

void RowList::SelectOnly(const std::vector<int>& rows) {
  Flush();
  for (ListRow& row : rows_) row.selected = false;
  selected_count_ = 0;
  for (const int row : rows)
    if (InRange(row)) SetSelectedFlag(rows_[row], true);
  if (Count() > 0) emit dataChanged(index(0), index(Count() - 1), {SelectedRole});
}

void RowList::DeselectAll() {
  if (selected_count_ == 0) return;
  Flush();
  for (ListRow& row : rows_) row.selected = false;
  selected_count_ = 0;
  // selected_count_ above zero implies at least one row, and the Flush above makes the last row a
  // valid index.
  emit dataChanged(index(0), index(Count() - 1), {SelectedRole});
}

void RowList::SetRedraw(bool on) {
  if (on == redraw_) return;
  redraw_ = on;
  // Turning redraw on publishes the held-back rows; turning it off stops a scheduled flush, and
  // ScheduleFlush starts none while it stays off.
  if (on) {
    Flush();
  } else {
    flush_timer_.stop();
  }
  emit RedrawChanged(on);
}

bool RowList::SaveToFile(const QString& path) const { return WriteListFile(path, rows_); }

bool RowList::LoadFromFile(const QString& path) {
  std::optional<QList<ListRow>> rows = ReadListFile(path);
  if (!rows) return false;
  // Clear runs only after the file was read, so a failed read leaves the list as it was.
  Clear();
  AppendRows(std::move(*rows));
  return true;
}

void RowList::Flush() {
  flush_timer_.stop();
  if (published_ == Count()) return;
  // One insertion spans every pending row: with 10 published and 25 held, the views learn of rows
  // 10 to 24.
  beginInsertRows(QModelIndex(), published_, Count() - 1);
  published_ = Count();
  endInsertRows();
}

int RowList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : published_; }

QVariant RowList::data(const QModelIndex& index, int role) const {
  // Rows not yet published are past what the views were told and give no data.
  if (!index.isValid() || index.row() >= published_) return QVariant();
  const ListRow& row = rows_.at(index.row());
  switch (role) {
    case Qt::DisplayRole: return ShownText(index.row());
    case Qt::DecorationRole: return row.picture;
    case SelectedRole: return row.selected;
    case SecondTextRole: return row.second_text;
    case NumberRole: return row.number;
    default: return QVariant();
  }
}

bool RowList::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Only the selected flag can be written through the model.
  if (!index.isValid() || index.row() >= published_ || role != SelectedRole) return false;
  SetSelected(index.row(), value.toBool());
  return true;
}

Qt::ItemFlags RowList::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> RowList::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(SelectedRole, "selected");
  names.insert(SecondTextRole, "secondText");
  names.insert(NumberRole, "number");
  return names;
}

void RowList::IndexAdd(const QString& text, qint64 stored) {
  // A key new to the hash gets a default entry with first -1, which marks it as unused.
  IndexEntry& entry = index_[CaseBlindKey{text}];
  if (entry.first < 0) {
    entry.first = stored;
    return;
  }
  std::vector<qint64>& more = repeats_[CaseBlindKey{text}];
  entry.repeated = true;
  // The lowest stored position stays in first: with first 5, adding 2 makes first 2 and puts 5 at
  // the front of repeats, which stays sorted because all repeats exceed first.
  if (stored < entry.first) {
    more.insert(more.begin(), entry.first);
    entry.first = stored;
  } else {
    more.insert(std::upper_bound(more.begin(), more.end(), stored), stored);
  }
}

bool RowList::HoldsExactly(const IndexEntry& entry, const QString& text) const {
  // Entries group texts that are equal ignoring case, so each row of the group is checked for the
  // exact text.
  if (rows_.at(entry.first - base_).text == text) return true;
  if (!entry.repeated) return false;
  const auto more = repeats_.constFind(CaseBlindKey{text});
  if (more == repeats_.cend()) return false;
  for (const qint64 stored : *more)
    if (rows_.at(stored - base_).text == text) return true;
  return false;
}

void RowList::IndexRemove(const QString& text, qint64 stored) {
  const auto it = index_.find(CaseBlindKey{text});
  if (it == index_.end()) return;
  IndexEntry& entry = *it;
  if (!entry.repeated) {
    if (entry.first == stored) index_.erase(it);
    return;
  }
  const auto repeat = repeats_.find(CaseBlindKey{text});
  std::vector<qint64>& more = *repeat;
  // When the first row goes, the lowest repeat takes its place, so first stays the lowest stored
  // position.
  if (entry.first == stored) {
    entry.first = more.front();
    more.erase(more.begin());
  } else {
    const auto pos = std::lower_bound(more.begin(), more.end(), stored);
    if (pos != more.end() && *pos == stored) more.erase(pos);
  }
  // An empty repeats vector is dropped so the entry goes back to the form with no repeats.
  if (more.empty()) {
    repeats_.erase(repeat);
    entry.repeated = false;
  }
}

// Rows shift by one place, all in the same direction, so the order among the
// rows of one text never changes.
void RowList::IndexMove(const QString& text, qint64 from, qint64 to) {
  const auto it = index_.find(CaseBlindKey{text});
  if (it == index_.end()) return;
  if (it->first == from) {
    it->first = to;
    return;
  }
  if (!it->repeated) return;
  std::vector<qint64>& more = repeats_[CaseBlindKey{text}];
  // Repeats are sorted, and shifting keeps them so, which allows a binary search.
  const auto pos = std::lower_bound(more.begin(), more.end(), from);
  if (pos != more.end() && *pos == from) *pos = to;
}

void RowList::ScheduleFlush() {
  // Nothing is started while redraw is off, and a timer already running covers this append too.
  if (redraw_ && !flush_timer_.isActive()) flush_timer_.start();
}

void RowList::EmitRowChanged(int row, int role) {
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {role});
}

void RowList::SetSelectedFlag(ListRow& row, bool selected) {
  // The count changes only when the flag really changes, which keeps selected_count_ equal to the
  // number of selected rows.
  if (row.selected == selected) return;
  row.selected = selected;
  selected_count_ += selected ? 1 : -1;
}

}  // namespace kelvane
