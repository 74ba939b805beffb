/*
 * Presents the rows of a RowList as a table whose columns are parts of each address, with an
 * ElementFilter and a chosen sort column laid over the list's order. While Identity() holds, shown
 * row n is list row n and the list's insert and remove signals pass straight through. Otherwise
 * shown_ holds list rows in shown order, and position_of_ maps each of the first published_ list
 * rows back to its shown position or -1; Rebuild, ListRowsInserted and ChangeLayout keep the three
 * in step. Views read cells through data, which first maps the shown row to a list row.
 */
#include "core/lists/element_table.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/lists/row_list.h"
#include "core/lists/size_texts.h"

namespace kelvane {
namespace {

// Past this many rows, a change of many rows repaints the whole table
// instead of mapping each row.
constexpr int kRowsMappedOneByOne = 64;

// Drops one leading dot, so a page's ".zip" and a crawl's "ZIP" sort together and both show as
// "ZIP".
QStringView TypeKey(const QString& type) {
  QStringView key(type);
  return key.startsWith(u'.') ? key.mid(1) : key;
}

// Folds one UTF-16 unit: ASCII capitals by adding 32, any other unit through Qt's case folding of
// that code point alone.
char16_t Folded(char16_t unit) {
  if (unit < 128) return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
  return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// Texts compared ignoring letter case, unit by unit: QStringView's own
// comparison folds through Unicode tables for every character, which makes a
// million-row sort take seconds.
int CompareFolded(QStringView a, QStringView b) {
  // Returns -1, 0 or 1; when one text is a folded prefix of the other, the shorter comes first, so
  // "a.ZIP" is less than "A.zip.1".
  const qsizetype common = qMin(a.size(), b.size());
  const char16_t* x = a.utf16();
  const char16_t* y = b.utf16();
  for (qsizetype i = 0; i < common; ++i) {
    if (x[i] == y[i]) continue;
    const char16_t folded_x = Folded(x[i]);
    const char16_t folded_y = Folded(y[i]);
    if (folded_x != folded_y) return folded_x < folded_y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A full sort by a text, most significant units first: each row's next
// eight folded units, packed beside the row, are sorted on; rows whose units
// are all equal so far are sorted again on the eight after. Most comparisons
// never reach into the rows, which a million scattered rows make slow.
struct TextKey {
  // Folded units offset to offset+3, the first in the top 16 bits; a unit past the end of the text
  // counts as 0.
  quint64 high = 0;
  // Folded units offset+4 to offset+7, packed the same way.
  quint64 low = 0;
  int row = 0;
  bool more = false;  // the text goes on past these eight units
};

template <typename Part>
void SortByTextFrom(const RowList& list, const Part& part, TextKey* first, TextKey* last,
                    qsizetype offset, bool descending) {
  // Keys are recomputed at the given offset for every row in the range, since each recursion looks
  // eight units further along.
  for (TextKey* key = first; key != last; ++key) {
    const QStringView text = part(QStringView(list.Row(key->row).text));
    key->high = key->low = 0;
    // Unit i goes to bits 16*(3-i%4) of high for i below 4 and of low otherwise; for offset 0 and
    // "Ab", high becomes 0x0061006200000000 and low stays 0.
    for (qsizetype i = 0; i < 8; ++i) {
      const qsizetype at = offset + i;
      const quint64 unit = at < text.size() ? Folded(text[at].unicode()) : 0;
      (i < 4 ? key->high : key->low) |= unit << (16 * (3 - i % 4));
    }
    // A text ending exactly at offset+8 has nothing left to compare, so it is never sorted again.
    key->more = text.size() > offset + 8;
  }
  // The order found breaks every tie, whichever way the column is sorted.
  std::sort(first, last, [descending](const TextKey& a, const TextKey& b) {
    // Comparing high, then low, orders the texts by the eight folded units in turn, with a text
    // that has ended counting as 0 at each remaining place.
    if (a.high != b.high) return descending ? a.high > b.high : a.high < b.high;
    if (a.low != b.low) return descending ? a.low > b.low : a.low < b.low;
    return a.row < b.row;
  });
  // Each run of equal keys is sorted again on the next eight units only if it holds two or more
  // rows and one of its texts goes on; otherwise the row tie-break has settled it.
  for (TextKey* run = first; run != last;) {
    TextKey* end = run + 1;
    bool more = run->more;
    while (end != last && end->high == run->high && end->low == run->low) more |= (end++)->more;
    if (more && end - run > 1) SortByTextFrom(list, part, run, end, offset + 8, descending);
    run = end;
  }
}

template <typename Part>
void SortByText(const RowList& list, std::vector<int>& rows, Part part, bool descending) {
  // An empty list has no first text to measure the shared prefix against.
  if (rows.empty()) return;
  // The prefix all texts share (a crawl's "ftp://host/pub/") decides nothing.
  const QStringView first = part(QStringView(list.Row(rows.front()).text));
  qsizetype shared = first.size();
  for (const int row : rows) {
    const QStringView text = part(QStringView(list.Row(row).text));
    const qsizetype most = qMin(shared, text.size());
    qsizetype same = 0;
    while (same < most && Folded(text[same].unicode()) == Folded(first[same].unicode())) ++same;
    shared = same;
  }
  // Keys carry their rows, are sorted, and their order is written back into rows.
  std::vector<TextKey> keys(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) keys[i].row = rows[i];
  SortByTextFrom(list, part, keys.data(), keys.data() + keys.size(), shared, descending);
  for (size_t i = 0; i < keys.size(); ++i) rows[i] = keys[i].row;
}

}  // namespace

// Relays the RowList's model signals: an identity table passes inserts and removals on as its own,
// while a filtered or sorted one turns inserts into ListRowsInserted and removals into a reset
// with Rebuild.
ElementTable::ElementTable(RowList& rows, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows) {
  connect(&rows_, &RowList::rowsAboutToBeInserted, this,
          [this](const QModelIndex&, int first, int last) {
            // Only an identity table begins the insertion here; otherwise ListRowsInserted decides
            // afterwards which rows appear and where.
            if (Identity()) beginInsertRows(QModelIndex(), first, last);
          });
  connect(&rows_, &RowList::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
    if (Identity()) {
      endInsertRows();
      emit ShownCountChanged();
    } else {
      ListRowsInserted(first, last);
    }
  });
  connect(&rows_, &RowList::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int last) {
            if (Identity()) {
              beginRemoveRows(QModelIndex(), first, last);
            } else {
              // A removal shifts every later list row down, leaving shown_ and position_of_ stale,
              // so the table resets and rebuilds once the rows are gone.
              beginResetModel();
            }
          });
  connect(&rows_, &RowList::rowsRemoved, this, [this] {
    if (Identity()) {
      endRemoveRows();
    } else {
      Rebuild();
      endResetModel();
    }
    emit ShownCountChanged();
  });
  // A reset of the list resets the table and recomputes the whole mapping.
  connect(&rows_, &RowList::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(&rows_, &RowList::modelReset, this, [this] {
    Rebuild();
    endResetModel();
    emit ShownCountChanged();
  });
  connect(&rows_, &RowList::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            // Changed list rows are mapped to shown rows in ListDataChanged.
            ListDataChanged(first.row(), last.row(), roles);
          });
}

int ElementTable::ShownCount() const { return Identity() ? rows_.Count() : int(shown_.size()); }

// Shown position to list row; -1 outside the shown range.
int ElementTable::ListRow(int shown) const {
  if (Identity()) return shown >= 0 && shown < rows_.Count() ? shown : -1;
  return shown >= 0 && shown < int(shown_.size()) ? shown_[size_t(shown)] : -1;
}

// List row to shown position; -1 when out of range or when the filter hides the row.
int ElementTable::ShownRow(int list_row) const {
  if (Identity()) return list_row >= 0 && list_row < rows_.Count() ? list_row : -1;
  return list_row >= 0 && list_row < int(position_of_.size()) ? position_of_[size_t(list_row)]
                                                              : -1;
}

// Accepts an index from this table or from any other model: a table index is mapped to its list
// row, while another model's row is taken as the list row itself.
int ElementTable::ListRowOf(const QModelIndex& index) {
  if (!index.isValid()) return -1;
  if (const auto* table = qobject_cast<const ElementTable*>(index.model()))
    return table->ListRow(index.row());
  return index.row();
}

void ElementTable::Sort(int column, Qt::SortOrder order) {
  // Any column outside the table sorts by order found, which only ascends; asking for the current
  // sort changes nothing.
  if (column < kOrderFound || column >= kColumnCount) column = kOrderFound;
  if (column == kOrderFound) order = Qt::AscendingOrder;
  if (column == sort_column_ && order == sort_order_) return;
  rows_.Flush();
  const bool was_identity = Identity();
  // The new sort is set first so that Identity() and ShownRows() reflect it; if the table was
  // identity and stays so, no row moves.
  const int old_column = std::exchange(sort_column_, column);
  const Qt::SortOrder old_order = std::exchange(sort_order_, order);
  if (was_identity && Identity()) return;
  // published_ takes in every list row now present, since ShownRows looks at all of them.
  published_ = rows_.rowCount();
  std::vector<int> shown = Identity() ? std::vector<int>() : ShownRows();
  // The views' indexes are mapped from the old order to the new one.
  sort_column_ = old_column;
  sort_order_ = old_order;
  ChangeLayout(std::move(shown), column, order);
}

void ElementTable::SetFilter(const QString& text) {
  rows_.Flush();
  // A new filter resets the whole table rather than moving rows.
  beginResetModel();
  filter_ = ElementFilter(text);
  Rebuild();
  endResetModel();
  emit ShownCountChanged();
  // Selected rows that the filter now hides are dropped from the selection; SelectOnly runs only
  // if at least one of them was.
  if (Identity() || rows_.SelectedCount() == 0) return;
  std::vector<int> still_selected;
  for (const int row : rows_.SelectedRows())
    if (ShownRow(row) >= 0) still_selected.push_back(row);
  if (int(still_selected.size()) != rows_.SelectedCount()) rows_.SelectOnly(still_selected);
}

void ElementTable::SelectAllShown() {
  if (Identity()) {
    rows_.SelectAll();
    return;
  }
  // With a filter or sort in place, only rows passing the filter are selected, given by list row.
  rows_.SelectOnly(shown_);
}

// Every list row is tested in list order and the passing ones are sorted by the current column.
std::vector<int> ElementTable::ShownRows() const {
  std::vector<int> shown;
  const int count = rows_.rowCount();
  shown.reserve(size_t(count));
  for (int row = 0; row < count; ++row)
    if (filter_.Passes(rows_.Row(row).text)) shown.push_back(row);
  SortRows(shown);
  return shown;
}

// A sorted_up_to between 0 and the size means rows before it and rows from it on are each already
// sorted, so one inplace_merge suffices; any other value sorts fully, and order found leaves rows
// as given.
void ElementTable::SortRows(std::vector<int>& rows, size_t sorted_up_to) const {
  if (sort_column_ == kOrderFound) return;
  const bool descending = sort_order_ == Qt::DescendingOrder;
  auto by = [&rows, descending, sorted_up_to](auto compare) {
    // The order found breaks every tie, whichever way the column is sorted.
    auto less = [&compare, descending](int a, int b) {
      // Descending swaps the operands of compare but not the tie-break, so equal keys stay in
      // ascending list row order either way.
      const int order = descending ? compare(b, a) : compare(a, b);
      return order != 0 ? order < 0 : a < b;
    };
    if (sorted_up_to > 0 && sorted_up_to < rows.size()) {
      std::inplace_merge(rows.begin(), rows.begin() + qsizetype(sorted_up_to), rows.end(), less);
    } else {
      std::sort(rows.begin(), rows.end(), less);
    }
  };
  const bool merging = sorted_up_to > 0 && sorted_up_to < rows.size();
  auto texts = [this, &by, &rows, merging, descending](auto part) {
    // A full text sort goes through SortByText; a merge compares whole texts with CompareFolded,
    // which orders them the same way.
    if (!merging) return SortByText(rows_, rows, part, descending);
    by([this, part](int a, int b) {
      return CompareFolded(part(QStringView(rows_.Row(a).text)),
                           part(QStringView(rows_.Row(b).text)));
    });
  };
  auto three_way = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  switch (sort_column_) {
    case kAddress: texts([](QStringView address) { return address; }); break;
    case kName: texts(&ElementTable::NameOf); break;
    case kFolder: texts(&ElementTable::FolderOf); break;
    case kHost: texts(&ElementTable::HostOf); break;
    case kType:
      by([this](int a, int b) {
        return CompareFolded(TypeKey(rows_.Row(a).second_text),
                             TypeKey(rows_.Row(b).second_text));
      });
      break;
    case kSize: {
      // Looked up once per row, not once per comparison.
      std::vector<qint64> sizes(size_t(rows_.rowCount()), -1);
      for (const int row : rows) sizes[size_t(row)] = SizeOf(row);
      by([&sizes, &three_way](int a, int b) {
        return three_way(sizes[size_t(a)], sizes[size_t(b)]);
      });
      break;
    }
    case kModified: {
      // Looked up once per row, not once per comparison.
      std::vector<qint64> times(size_t(rows_.rowCount()), std::numeric_limits<qint64>::min());
      for (const int row : rows) {
        const QDateTime time = modified_ ? modified_(rows_.Row(row).text) : QDateTime();
        if (time.isValid()) times[size_t(row)] = time.toMSecsSinceEpoch();
      }
      by([&times, &three_way](int a, int b) {
        return three_way(times[size_t(a)], times[size_t(b)]);
      });
      break;
    }
    default: break;
  }
}

void ElementTable::IndexPositions() {
  // position_of_ covers every published list row, with -1 for hidden ones, and then records each
  // shown row's position.
  position_of_.assign(size_t(published_), -1);
  for (size_t i = 0; i < shown_.size(); ++i) position_of_[size_t(shown_[i])] = int(i);
}

void ElementTable::ChangeLayout(std::vector<int> shown, int column, Qt::SortOrder order) {
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Persistent indexes are first turned into list rows under the current order; once the new order
  // is in place, each moves to its list row's new position, and a row no longer shown gets an
  // invalid index.
  const QModelIndexList before = persistentIndexList();
  std::vector<int> list_rows;
  list_rows.reserve(size_t(before.size()));
  for (const QModelIndex& index : before) list_rows.push_back(ListRow(index.row()));
  sort_column_ = column;
  sort_order_ = order;
  shown_ = std::move(shown);
  // In identity both vectors are released, since row numbers map to themselves.
  if (Identity()) {
    shown_.clear();
    shown_.shrink_to_fit();
    position_of_.clear();
    position_of_.shrink_to_fit();
  } else {
    IndexPositions();
  }
  QModelIndexList after;
  after.reserve(before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    const int row = ShownRow(list_rows[size_t(i)]);
    after.append(row < 0 ? QModelIndex() : index(row, before[i].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  emit ShownCountChanged();
}

// Recomputes the whole mapping; callers wrap it in a model reset.
void ElementTable::Rebuild() {
  published_ = rows_.rowCount();
  if (Identity()) {
    shown_ = {};
    position_of_ = {};
    return;
  }
  shown_ = ShownRows();
  IndexPositions();
}

void ElementTable::ListRowsInserted(int first, int last) {
  // Rows inserted anywhere but right after the last published row shift later list rows, so the
  // mapping is rebuilt instead of extended.
  if (first != published_) {  // not at the end: the whole order is made again
    beginResetModel();
    Rebuild();
    endResetModel();
    emit ShownCountChanged();
    return;
  }
  // Extended before filtering, so a later batch still counts as appended even when no row of this
  // one passes.
  published_ = last + 1;
  position_of_.resize(size_t(published_), -1);
  std::vector<int> added;
  for (int row = first; row <= last; ++row)
    if (filter_.Passes(rows_.Row(row).text)) added.push_back(row);
  if (added.empty()) return;
  // The new rows are sorted among themselves and added at the bottom first.
  SortRows(added);
  const int start = int(shown_.size());
  beginInsertRows(QModelIndex(), start, start + int(added.size()) - 1);
  for (const int row : added) {
    position_of_[size_t(row)] = int(shown_.size());
    shown_.push_back(row);
  }
  endInsertRows();
  // For example, shown_ [7, 2] sorted by name plus added [9, 4] gives [7, 2, 9, 4]; merging from
  // position 2 moves 9 and 4 in among the earlier rows through a layout change.
  if (sort_column_ != kOrderFound && start > 0) {
    // Both runs are sorted: one merge puts the new rows in place.
    std::vector<int> merged = shown_;
    SortRows(merged, size_t(start));
    ChangeLayout(std::move(merged), sort_column_, sort_order_);
  } else {
    emit ShownCountChanged();
  }
}

void ElementTable::ListDataChanged(int first, int last, const QList<int>& roles) {
  if (first < 0 || last < first) return;
  // An identity table repaints the changed span, clamped to its rows; a filtered or sorted table
  // given 65 or more rows (last - first >= 64) repaints every row instead of mapping each one.
  if (Identity() || last - first >= kRowsMappedOneByOne) {
    const int rows = rowCount();
    if (rows == 0) return;
    const int top = Identity() ? first : 0;
    const int bottom = Identity() ? qMin(last, rows - 1) : rows - 1;
    if (top <= bottom) emit dataChanged(index(top, 0), index(bottom, kColumnCount - 1), roles);
    return;
  }
  // Each changed list row that is shown is repainted at its shown position.
  for (int row = first; row <= last; ++row) {
    const int shown = ShownRow(row);
    if (shown >= 0) emit dataChanged(index(shown, 0), index(shown, kColumnCount - 1), roles);
  }
}

int ElementTable::rowCount(const QModelIndex& parent) const {
  // The table is flat: an index with a valid parent has no rows.
  if (parent.isValid()) return 0;
  return Identity() ? rows_.rowCount() : int(shown_.size());
}

int ElementTable::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

qint64 ElementTable::SizeOf(int list_row) const {
  const kelvane::ListRow& row = rows_.Row(list_row);
  // A size stored on the row wins; without one, listed_size_ answers for the address when it is
  // set, and otherwise the row's negative size stands.
  if (row.size >= 0 || !listed_size_) return row.size;
  return listed_size_(row.text);
}

// The type shows without its dot and in capitals (".zip" gives "ZIP"); an unknown size shows a
// dash, and a modified time shows in local time or stays empty when invalid.
QString ElementTable::CellText(int list_row, int column) const {
  const kelvane::ListRow& row = rows_.Row(list_row);
  switch (column) {
    case kAddress: return row.text;
    case kName: return NameOf(row.text).toString();
    case kFolder: return FolderOf(row.text).toString();
    case kType: return TypeKey(row.second_text).toString().toUpper();
    case kSize: {
      const qint64 size = SizeOf(list_row);
      return size < 0 ? QStringLiteral("—") : ByteSizeText(size);
    }
    case kHost: return HostOf(row.text).toString();
    case kModified: {
      const QDateTime time = modified_ ? modified_(row.text) : QDateTime();
      return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                            : QString();
    }
    default: return QString();
  }
}

QVariant ElementTable::data(const QModelIndex& index, int role) const {
  // Rows past rowCount, and rows mapping to no list row, have no data.
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const int list_row = ListRow(index.row());
  if (list_row < 0) return QVariant();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: return CellText(list_row, column);
    case Qt::DecorationRole:
      return column == kAddress || column == kName ? rows_.Row(list_row).picture : QVariant();
    case Qt::ToolTipRole:
      // The size tooltip gives unknown_reason_'s text when no size is known, and otherwise the
      // exact byte count with the locale's digit grouping.
      if (column == kSize && SizeOf(list_row) < 0)
        return unknown_reason_ ? unknown_reason_(rows_.Row(list_row).text) : QVariant();
      if (column == kSize) return QStringLiteral("%L1 bytes").arg(SizeOf(list_row));
      return column == kAddress || column == kFolder ? rows_.Row(list_row).text : QVariant();
    case Qt::TextAlignmentRole:
      return column == kSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // These roles are answered by the RowList at the mapped list row, so they match what the list
    // itself reports.
    case RowList::SelectedRole:
    case RowList::SecondTextRole:
    case RowList::NumberRole: return rows_.data(rows_.index(list_row), role);
    default: return QVariant();
  }
}

QVariant ElementTable::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
  switch (section) {
    case kAddress: return QStringLiteral("Address");
    case kName: return QStringLiteral("Name");
    case kFolder: return QStringLiteral("Folder");
    case kType: return QStringLiteral("Type");
    case kSize: return QStringLiteral("Size");
    case kHost: return QStringLiteral("Host");
    case kModified: return QStringLiteral("Modified");
    default: return QVariant();
  }
}

Qt::ItemFlags ElementTable::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// A view's sort request goes through Sort, which normalizes the column and order.
void ElementTable::sort(int column, Qt::SortOrder order) { Sort(column, order); }

QStringView ElementTable::NameOf(QStringView address) {
  const qsizetype slash = address.lastIndexOf(u'/');
  return slash < 0 ? address : address.mid(slash + 1);
}

QStringView ElementTable::FolderOf(QStringView address) {
  const qsizetype slash = address.lastIndexOf(u'/');
  return slash < 0 ? QStringView() : address.left(slash + 1);
}

// "ftp://user@host:21/a" gives "host"; a local file has none.
QStringView ElementTable::HostOf(QStringView address) {
  const qsizetype scheme = address.indexOf(u"://");
  if (scheme < 0) return QStringView();
  QStringView rest = address.mid(scheme + 3);
  const qsizetype path = rest.indexOf(u'/');
  if (path >= 0) rest = rest.left(path);
  const qsizetype at = rest.lastIndexOf(u'@');
  if (at >= 0) rest = rest.mid(at + 1);
  if (rest.startsWith(u'[')) {
    const qsizetype close = rest.indexOf(u']');
    return close < 0 ? rest : rest.left(close + 1);
  }
  // Otherwise the last colon starts the port.
  const qsizetype port = rest.lastIndexOf(u':');
  return port < 0 ? rest : rest.left(port);
}

}  // namespace kelvane
