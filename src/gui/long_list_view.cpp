/*
 * Applies fixed settings to list and table views that must stay quick with very many rows: uniform
 * or fixed row sizes, extended row selection and no in-place editing.
 */
#include "gui/long_list_view.h"

#include <QHeaderView>
#include <QListView>
#include <QTableView>

namespace kelvane {

void SetUpLongListView(QListView& view) {
  view.setUniformItemSizes(true);
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SetUpLongTableView(QTableView& view) {
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setEditTriggers(QAbstractItemView::NoEditTriggers);
  view.setShowGrid(false);
  view.setWordWrap(false);
  view.setCornerButtonEnabled(false);
  view.verticalHeader()->hide();
  // Fixed heights: the view never measures a row, whatever the row count.
  view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // A minimum of one pixel keeps the style's own minimum from overriding the default set next,
  // which is the font's line height plus four pixels.
  view.verticalHeader()->setMinimumSectionSize(1);
  view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 4);
  view.horizontalHeader()->setHighlightSections(false);
}

}  // namespace kelvane
