#pragma once

#include <QObject>

class QAbstractItemView;
class QItemSelection;

namespace kelvane {

class ElementTable;
class RowList;

// Keeps a view's selection and current row and the list's own selected flags
// and current row in step, both ways: the user's clicks reach the list, and
// the program's selecting and deselecting show in the view. A view over the
// elements table is kept in step through its order: view rows are shown
// positions, the list's are its own.
class ListSelectionSync : public QObject {
  Q_OBJECT

 public:
  // Keeps the two in step; a view that is kept in step already is left as it is.
  static void Attach(QAbstractItemView& view, RowList& list);

 private:
  ListSelectionSync(QAbstractItemView& view, RowList& list);

  void FromView(const QItemSelection& selected, const QItemSelection& deselected);
  // The list rows first..last, wherever the view shows them.
  void FromList(int first, int last);
  // The view rows first..last.
  void FromShown(int first, int last);
  void FromAllShown();
  int ListRowAt(int shown) const;
  int ViewRow(int list_row) const;

  QAbstractItemView& view_;
  RowList& list_;
  const ElementTable* table_;  // the view's model when it is the table, else none
  bool syncing_ = false;
};

}  // namespace kelvane
