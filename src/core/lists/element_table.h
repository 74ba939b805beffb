#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

#include "core/lists/element_filter.h"

namespace kelvane {

class RowList;

// The elements list as the window's table shows it: one column per fact of a
// row (address, name, folder, type, size, host, modified time), sorted and
// filtered without touching the list itself. The list stays the program's
// truth (selected flags, current row, order found); this model only keeps
// which of its rows are shown, and in what order.
//
// Sorting is stable: rows with equal keys keep the order found, and the
// order found (column -1) is the default. Unsorted and unfiltered, the table
// is the list row for row and keeps no vector at all, so a million-row list
// costs nothing more. Rows the list gains while sorted are merged into place;
// rows whose text or size changes keep their place until the next sort.
class ElementTable : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kAddress, kName, kFolder, kType, kSize, kHost, kModified, kColumnCount };
  static constexpr int kOrderFound = -1;

  explicit ElementTable(RowList& rows, QObject* parent = nullptr);

  RowList& Rows() const { return rows_; }

  // Rows shown, counted as the program sees them (appends not yet published
  // to the views included).
  int ShownCount() const;
  // The list row shown at `shown`; -1 out of range.
  int ListRow(int shown) const;
  // Where a list row is shown; -1 when the filter hides it or out of range.
  int ShownRow(int list_row) const;
  // The list row behind an index of any model: mapped for this table, the
  // row itself for the list.
  static int ListRowOf(const QModelIndex& index);

  // column kOrderFound: the order found.
  void Sort(int column, Qt::SortOrder order = Qt::AscendingOrder);
  int SortColumn() const { return sort_column_; }
  Qt::SortOrder SortOrder() const { return sort_order_; }

  // The filter box's text (see ElementFilter). Rows it hides are deselected,
  // so that what is selected is always shown.
  void SetFilter(const QString& text);
  const ElementFilter& Filter() const { return filter_; }
  bool Filtered() const { return !filter_.IsEmpty(); }

  // Selects every row shown (and only those).
  void SelectAllShown();

  // The crawl's listing time of an address, when it told one.
  void SetModifiedTime(std::function<QDateTime(const QString& address)> modified) {
    modified_ = std::move(modified);
  }
  // The crawl's listing size of an address, -1 when it told none: shown until
  // the size check learns one.
  void SetListedSize(std::function<qint64(const QString& address)> listed_size) {
    listed_size_ = std::move(listed_size);
  }
  // Why an address has no size, for the Size column's tooltip.
  void SetUnknownSizeReason(std::function<QString(const QString& address)> reason) {
    unknown_reason_ = std::move(reason);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // Parts of an address the columns show; views into `address`.
  static QStringView NameOf(QStringView address);
  static QStringView FolderOf(QStringView address);
  static QStringView HostOf(QStringView address);

 signals:
  // The shown rows changed in number (filter, sort, rows added or removed).
  void ShownCountChanged();

 private:
  bool Identity() const { return sort_column_ == kOrderFound && filter_.IsEmpty(); }
  // The list rows passing the filter, in order found, then sorted.
  std::vector<int> ShownRows() const;
  // Sorts by the sort column; with `sorted_up_to`, both runs (before and from
  // it) are sorted already and are merged.
  void SortRows(std::vector<int>& rows, size_t sorted_up_to = 0) const;
  void IndexPositions();
  // Replaces the shown rows and the sort, keeping the views' persistent
  // indexes on their rows.
  void ChangeLayout(std::vector<int> shown, int column, Qt::SortOrder order);
  void Rebuild();
  QString CellText(int list_row, int column) const;
  // The size check's size of a row, else its listing's; -1 when neither is known.
  qint64 SizeOf(int list_row) const;

  void ListRowsInserted(int first, int last);
  void ListDataChanged(int first, int last, const QList<int>& roles);

  RowList& rows_;
  int sort_column_ = kOrderFound;
  Qt::SortOrder sort_order_ = Qt::AscendingOrder;
  ElementFilter filter_;
  std::vector<int> shown_;        // list rows, when not Identity()
  std::vector<int> position_of_;  // shown position of each list row, -1 hidden
  int published_ = 0;             // list rows the table has taken in
  std::function<QDateTime(const QString&)> modified_;
  std::function<qint64(const QString&)> listed_size_;
  std::function<QString(const QString&)> unknown_reason_;
};

}  // namespace kelvane
