/*
 * Paints each row as a name column and a path column split at PathColumnLeft. The path comes from
 * the row's SecondTextRole, and tooltip requests are answered with that same path.
 */
#include "gui/downloaded_file_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "core/lists/row_list.h"

namespace kelvane {
namespace {

constexpr int kGap = 8;

QString PathOf(const QModelIndex& index) { return index.data(RowList::SecondTextRole).toString(); }

}  // namespace

// The path starts two fifths of the way across, but at least 120 pixels in: a 500-pixel row splits
// at 200, and a 200-pixel row at 120.
int DownloadedFileDelegate::PathColumnLeft(int width) { return qMax(120, width * 2 / 5); }

void DownloadedFileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  const int split = option.rect.left() + PathColumnLeft(option.rect.width());
  QStyleOptionViewItem name_option = option;
  // The selection's band runs the whole row; the name stays in its column.
  QStyleOptionViewItem band = option;
  band.text.clear();
  band.icon = QIcon();
  initStyleOption(&name_option, index);
  // The name stops kGap pixels before the split, so it cannot run into the path.
  name_option.rect.setRight(split - kGap);
  const QWidget* widget = option.widget;
  QStyle* style = widget != nullptr ? widget->style() : nullptr;
  // Without a widget's style, the base delegate paints the row in the usual way, with no path
  // column.
  if (style == nullptr) return QStyledItemDelegate::paint(painter, option, index);
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &band, painter, widget);
  style->drawControl(QStyle::CE_ItemViewItem, &name_option, painter, widget);
  const QRect path_rect = option.rect.adjusted(split - option.rect.left(), 0, -kGap, 0);
  const bool selected = option.state & QStyle::State_Selected;
  painter->save();
  painter->setPen(
      option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
  // Eliding in the middle keeps both ends of the path visible.
  painter->drawText(path_rect, Qt::AlignVCenter | Qt::AlignLeft,
                    option.fontMetrics.elidedText(PathOf(index), Qt::ElideMiddle,
                                                  path_rect.width()));
  painter->restore();
}

bool DownloadedFileDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                       const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  // Other help events, and any invalid index, go to the base delegate.
  if (event->type() != QEvent::ToolTip || !index.isValid())
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  QToolTip::showText(event->globalPos(), PathOf(index), view);
  return true;
}

}  // namespace kelvane
