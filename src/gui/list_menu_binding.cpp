/*
 * Gives the elements and files lists a context menu and a drag-out, both filled from core's
 * ListMenus. Attach hooks each view's context-menu signal and filters its viewport's mouse events.
 * ShowMenu builds a menu for the row under the pointer and runs the chosen entry. The event filter
 * calls StartDrag once a press on a selected row has moved far enough, and both views share
 * press_position_ and pressed_.
 */
#include "gui/list_menu_binding.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFileInfo>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "core/lists/element_table.h"
#include "core/shell/shell_controller.h"

namespace kelvane {

ListMenuBinding::ListMenuBinding(ListMenus& menus, ShellController& shell,
                                 QAbstractItemView& elements_view, QListView& files_view,
                                 QObject* parent)
    : QObject(parent),
      menus_(menus),
      shell_(shell),
      elements_view_(elements_view),
      files_view_(files_view) {
  Attach(elements_view_, ListMenus::Which::Elements);
  Attach(files_view_, ListMenus::Which::Files);
}

void ListMenuBinding::Attach(QAbstractItemView& view, ListMenus::Which which) {
  // Without the custom policy, the view would not emit customContextMenuRequested.
  view.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&view, &QWidget::customContextMenuRequested, this,
          [this, &view, which](const QPoint& position) { ShowMenu(view, which, position); });
  // Mouse events reach the viewport, not the view itself.
  view.viewport()->installEventFilter(this);
}

void ListMenuBinding::ShowMenu(QAbstractItemView& view, ListMenus::Which which, const QPoint& position) {
  const int row = ElementTable::ListRowOf(view.indexAt(position));
  QMenu menu(&view);
  menu.setObjectName(which == ListMenus::Which::Elements ? QStringLiteral("elementsMenu")
                                                         : QStringLiteral("filesMenu"));
  for (const ListMenuEntry& entry : menus_.Entries(which, row, shell_.Working())) {
    QAction* action = menu.addAction(entry.caption);
    action->setEnabled(entry.enabled);
    // The row and the entry are fixed when the menu opens, so the entry runs on the row that was
    // right-clicked.
    connect(action, &QAction::triggered, this, [this, which, row, action = entry.action] {
      const QString copied = menus_.Run(which, action, row);
      // An entry that returns text puts it on the clipboard; an empty result copies nothing.
      if (!copied.isEmpty()) QApplication::clipboard()->setText(copied);
    });
  }
  // The position is in viewport coordinates, as the request signal gives it.
  menu.exec(view.viewport()->mapToGlobal(position));
}

// A drag carries the rows' addresses (or the files) as text and as URLs.
void ListMenuBinding::StartDrag(QAbstractItemView& view, ListMenus::Which which, const QPoint& position) {
  const int row = ElementTable::ListRowOf(view.indexAt(position));
  if (row < 0) return;
  const QStringList targets = menus_.Targets(which, row);
  if (targets.isEmpty()) return;
  auto* data = new QMimeData;
  data->setText(targets.join(u'\n'));
  QList<QUrl> urls;
  for (const QString& target : targets)
    urls << (which == ListMenus::Which::Files ? QUrl::fromLocalFile(target)
                                              : QUrl::fromUserInput(target));
  data->setUrls(urls);
  auto* drag = new QDrag(&view);
  drag->setMimeData(data);
  // The drag owns the mime data and blocks here until it is dropped or cancelled.
  drag->exec(Qt::CopyAction);
}

bool ListMenuBinding::eventFilter(QObject* watched, QEvent* event) {
  QAbstractItemView* view = watched == elements_view_.viewport() ? &elements_view_
                            : watched == files_view_.viewport()  ? &files_view_
                                                                 : nullptr;
  if (view == nullptr) return false;
  const auto which =
      view == &elements_view_ ? ListMenus::Which::Elements : ListMenus::Which::Files;
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    press_position_ = mouse->position().toPoint();
    // Only a press on a row already selected drags; elsewhere a drag selects rows.
    const QModelIndex pressed_row = view->indexAt(press_position_);
    pressed_ = mouse->button() == Qt::LeftButton && pressed_row.isValid() &&
               view->selectionModel()->isSelected(pressed_row);
  } else if (event->type() == QEvent::MouseButtonRelease) {
    pressed_ = false;
  } else if (event->type() == QEvent::MouseMove && pressed_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Shift and Ctrl drags keep extending the selection, as lists do.
    if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    if ((mouse->position().toPoint() - press_position_).manhattanLength() <
        QApplication::startDragDistance())
      return false;
    // Cleared first, so the moves after the drag ends start no second drag.
    pressed_ = false;
    StartDrag(*view, which, press_position_);
    // The move is consumed, so the view does not also start selecting rows.
    return true;
  }
  return false;
}

}  // namespace kelvane
