#pragma once

#include <QObject>
#include <QPoint>

#include "core/shell/list_menus.h"

class QAbstractItemView;
class QListView;

namespace kelvane {

class ShellController;

// The context menus of the elements and downloaded-files lists, and dragging
// their addresses or paths out of the window. The entries come from core.
class ListMenuBinding : public QObject {
  Q_OBJECT

 public:
  ListMenuBinding(ListMenus& menus, ShellController& shell, QAbstractItemView& elements_view,
                  QListView& files_view, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach(QAbstractItemView& view, ListMenus::Which which);
  void ShowMenu(QAbstractItemView& view, ListMenus::Which which, const QPoint& position);
  void StartDrag(QAbstractItemView& view, ListMenus::Which which, const QPoint& position);

  ListMenus& menus_;
  ShellController& shell_;
  QAbstractItemView& elements_view_;
  QListView& files_view_;
  QPoint press_position_;
  bool pressed_ = false;
};

}  // namespace kelvane
