#include "gui/list_selection_sync.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "core/lists/element_table.h"
#include "core/lists/row_list.h"

namespace kelvane {
namespace {

// Past this many rows, a change of the list's flags is shown by walking the
// whole view in its own order instead of row by row.
constexpr int kRowsMappedOneByOne = 64;

}  // namespace

void ListSelectionSync::Attach(QAbstractItemView& view, RowList& list) {
  for (const ListSelectionSync* sync :
       view.findChildren<ListSelectionSync*>(Qt::FindDirectChildrenOnly))
    if (&sync->list_ == &list) return;
  new ListSelectionSync(view, list);
}

ListSelectionSync::ListSelectionSync(QAbstractItemView& view, RowList& list)
    : QObject(&view),
      view_(view),
      list_(list),
      table_(qobject_cast<ElementTable*>(view.model())) {
  QItemSelectionModel* selection = view.selectionModel();
  connect(selection, &QItemSelectionModel::selectionChanged, this, &ListSelectionSync::FromView);
  connect(selection, &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!syncing_) list_.SetCurrentRow(ListRowAt(current.isValid() ? current.row() : -1));
          });
  // A current row set by the program (a find's hit) is scrolled into view.
  connect(&list, &RowList::CurrentRowChanged, this, [this](int row) {
    const int shown = ViewRow(row);
    if (syncing_ || shown < 0 || shown >= view_.model()->rowCount()) return;
    const QModelIndex index = view_.model()->index(shown, 0);
    if (view_.currentIndex().row() == shown) return;
    syncing_ = true;
    view_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view_.scrollTo(index);
    syncing_ = false;
  });
  connect(&list, &RowList::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            if (roles.isEmpty() || roles.contains(RowList::SelectedRole))
              FromList(first.row(), last.row());
          });
  // Rows, resets and new orders as the view counts them.
  QAbstractItemModel* shown = view.model();
  connect(shown, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { FromShown(first, last); });
  connect(shown, &QAbstractItemModel::modelReset, this, &ListSelectionSync::FromAllShown);
  connect(shown, &QAbstractItemModel::layoutChanged, this, &ListSelectionSync::FromAllShown);
}

int ListSelectionSync::ListRowAt(int shown) const {
  if (shown < 0) return -1;
  return table_ ? table_->ListRow(shown) : shown;
}

int ListSelectionSync::ViewRow(int list_row) const {
  return table_ ? table_->ShownRow(list_row) : list_row;
}

void ListSelectionSync::FromView(const QItemSelection& selected,
                                 const QItemSelection& deselected) {
  if (syncing_) return;
  syncing_ = true;
  for (const QItemSelectionRange& range : deselected)
    for (int row = range.top(); row <= range.bottom(); ++row)
      list_.SetSelected(ListRowAt(row), false);
  for (const QItemSelectionRange& range : selected)
    for (int row = range.top(); row <= range.bottom(); ++row)
      list_.SetSelected(ListRowAt(row), true);
  syncing_ = false;
}

void ListSelectionSync::FromList(int first, int last) {
  if (first < 0 || last < first) return;
  if (!table_) return FromShown(first, last);
  if (last - first >= kRowsMappedOneByOne) return FromAllShown();
  for (int row = first; row <= last; ++row) {
    const int shown = ViewRow(row);
    if (shown >= 0) FromShown(shown, shown);
  }
}

void ListSelectionSync::FromAllShown() { FromShown(0, view_.model()->rowCount() - 1); }

void ListSelectionSync::FromShown(int first, int last) {
  if (syncing_ || first < 0 || last < first) return;
  syncing_ = true;
  // Runs of equal flags become one range each, so that selecting a long list
  // is one change of the view's selection, not one per row.
  const QAbstractItemModel& shown = *view_.model();
  auto selected = [this](int row) { return list_.Selected(ListRowAt(row)); };
  QItemSelection select;
  QItemSelection deselect;
  int start = first;
  bool start_selected = selected(first);
  for (int row = first + 1; row <= last + 1; ++row) {
    const bool row_selected = row <= last && selected(row);
    if (row <= last && row_selected == start_selected) continue;
    QItemSelection& target = start_selected ? select : deselect;
    target.select(shown.index(start, 0), shown.index(row - 1, 0));
    start = row;
    start_selected = row_selected;
  }
  QItemSelectionModel* selection = view_.selectionModel();
  // Whole rows: a table shows one row in several cells.
  if (!deselect.isEmpty())
    selection->select(deselect, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  if (!select.isEmpty())
    selection->select(select, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  syncing_ = false;
}

}  // namespace kelvane
