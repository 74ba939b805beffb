#pragma once

class QListView;
class QTableView;

namespace kelvane {

// The set-up of a list view whose list may hold a million rows (the elements
// and the downloaded files): every row as high as the first, so that the view
// never asks the model for a row's size; several rows selectable; no editing.
void SetUpLongListView(QListView& view);

// The same for a table (the elements): rows of one fixed height, selected
// whole, no row numbers, no grid, no wrapping.
void SetUpLongTableView(QTableView& view);

}  // namespace kelvane
