#pragma once

#include <QStyledItemDelegate>

namespace kelvane {

// Draws the transfer queue's Progress column as a progress bar with its text.
class TransferProgressDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace kelvane
