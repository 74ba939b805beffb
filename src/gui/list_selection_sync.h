#pragma once

#include <QObject>

class QAbstractItemView;
class QItemSelection;

namespace kelvane {

class RowList;

// Keeps a view's selection and current row and the list's own selected flags
// and current row in step, both ways: the user's clicks reach the list, and
// the program's selecting and deselecting show in the view.
class ListSelectionSync : public QObject {
  Q_OBJECT

 public:
  // Keeps the two in step; a view that is kept in step already is left as it is.
  static void Attach(QAbstractItemView& view, RowList& list);

 private:
  ListSelectionSync(QAbstractItemView& view, RowList& list);

  void FromView(const QItemSelection& selected, const QItemSelection& deselected);
  void FromList(int first, int last);

  QAbstractItemView& view_;
  RowList& list_;
  bool syncing_ = false;
};

}  // namespace kelvane
