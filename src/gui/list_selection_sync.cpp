#include "gui/list_selection_sync.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "core/lists/row_list.h"

namespace kelvane {

void ListSelectionSync::Attach(QAbstractItemView& view, RowList& list) {
  for (const ListSelectionSync* sync :
       view.findChildren<ListSelectionSync*>(Qt::FindDirectChildrenOnly))
    if (&sync->list_ == &list) return;
  new ListSelectionSync(view, list);
}

ListSelectionSync::ListSelectionSync(QAbstractItemView& view, RowList& list)
    : QObject(&view), view_(view), list_(list) {
  QItemSelectionModel* selection = view.selectionModel();
  connect(selection, &QItemSelectionModel::selectionChanged, this, &ListSelectionSync::FromView);
  connect(selection, &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (!syncing_) list_.SetCurrentRow(current.isValid() ? current.row() : -1);
          });
  // A current row set by the program (a find's hit) is scrolled into view.
  connect(&list, &RowList::CurrentRowChanged, this, [this](int row) {
    if (syncing_ || row < 0 || row >= list_.rowCount()) return;
    const QModelIndex index = list_.index(row);
    if (view_.currentIndex() == index) return;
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
  connect(&list, &RowList::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { FromList(first, last); });
  connect(&list, &RowList::modelReset, this, [this] { FromList(0, list_.rowCount() - 1); });
}

void ListSelectionSync::FromView(const QItemSelection& selected,
                                 const QItemSelection& deselected) {
  if (syncing_) return;
  syncing_ = true;
  for (const QItemSelectionRange& range : deselected)
    for (int row = range.top(); row <= range.bottom(); ++row) list_.SetSelected(row, false);
  for (const QItemSelectionRange& range : selected)
    for (int row = range.top(); row <= range.bottom(); ++row) list_.SetSelected(row, true);
  syncing_ = false;
}

void ListSelectionSync::FromList(int first, int last) {
  if (syncing_ || first < 0 || last < first) return;
  syncing_ = true;
  // Runs of equal flags become one range each, so that selecting a long list
  // is one change of the view's selection, not one per row.
  QItemSelection select;
  QItemSelection deselect;
  int start = first;
  for (int row = first; row <= last + 1; ++row) {
    if (row <= last && list_.Selected(row) == list_.Selected(start)) continue;
    QItemSelection& target = list_.Selected(start) ? select : deselect;
    target.select(list_.index(start), list_.index(row - 1));
    start = row;
  }
  QItemSelectionModel* selection = view_.selectionModel();
  if (!deselect.isEmpty()) selection->select(deselect, QItemSelectionModel::Deselect);
  if (!select.isEmpty()) selection->select(select, QItemSelectionModel::Select);
  syncing_ = false;
}

}  // namespace kelvane
