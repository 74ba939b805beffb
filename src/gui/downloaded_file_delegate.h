#pragma once

#include <QStyledItemDelegate>

namespace kelvane {

// Draws a downloaded file's row in two columns, its name and then its full
// path, and shows the full path as the row's tooltip.
class DownloadedFileDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;

  // Where the path's column begins in a row `width` pixels wide.
  static int PathColumnLeft(int width);
};

}  // namespace kelvane
