/*
 * Paints a cell as a horizontal progress bar when the model's PercentRole gives zero or more,
 * labelled with the item's display text. A negative value falls back to the ordinary item
 * painting.
 */
#include "gui/transfer_progress_delegate.h"

#include <QApplication>
#include <QStyleOptionProgressBar>

#include "core/retrieval/transfer_queue_model.h"

namespace kelvane {

void TransferProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  // A cell without this role gives 0 from toInt(), so it is drawn as an empty bar.
  const int percent = index.data(TransferQueueModel::PercentRole).toInt();
  if (percent < 0) return QStyledItemDelegate::paint(painter, option, index);
  QStyleOptionProgressBar bar;
  // Inset by one pixel on each side, so neighbouring bars do not touch.
  bar.rect = option.rect.adjusted(1, 1, -1, -1);
  bar.state = option.state | QStyle::State_Horizontal;
  bar.minimum = 0;
  bar.maximum = 100;
  bar.progress = percent;
  bar.text = index.data().toString();
  bar.textVisible = true;
  bar.textAlignment = Qt::AlignCenter;
  // The view's own style is used when there is a view, so the bar matches it.
  QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
}

}  // namespace kelvane
