#include "gui/long_list_view.h"

#include <QListView>

namespace kelvane {

void SetUpLongListView(QListView& view) {
  view.setUniformItemSizes(true);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

}  // namespace kelvane
