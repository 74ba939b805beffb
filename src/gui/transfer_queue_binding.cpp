/*
 * Builds the transfer queue's table and its splitter on the main window's central widget, wires
 * the context menu and the Window and Retrieve menu entries, and keeps all of them in step with
 * the shell and the retrieval queue. The table shows the queue's transfer model. The shell's pane
 * layout, given in twips, sets where the table and splitter sit and whether they show, and
 * splitter drags go back to the shell. Any change of rows, states, selection or a queue finish
 * reruns ApplyActions, which enables each action from the sorted selected rows. Widths of all
 * columns but the last are read from and written to the shell's store.
 */
#include "gui/transfer_queue_binding.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include "core/retrieval/retrieval_queue.h"
#include "core/retrieval/transfer_queue_model.h"
#include "core/run/settings_keys.h"
#include "core/run/shell_opener.h"
#include "core/shell/shell_controller.h"
#include "gui/main_window.h"
#include "gui/pane_focus_chain.h"
#include "gui/splitter_bar.h"
#include "gui/transfer_progress_delegate.h"
#include "gui/twip_units.h"

namespace kelvane {

TransferQueueBinding::TransferQueueBinding(MainWindow& window, ShellController& shell,
                                           RetrievalQueue& queue)
    : window_(window), shell_(shell), queue_(queue) {
  // BuildView must come first: the context menu is created as a child of view_, and the
  // connections below reach actions that BuildMenus creates.
  BuildView();
  BuildMenus();
  connect(&shell_, &ShellController::LayoutChanged, this, &TransferQueueBinding::ApplyPanes);
  TransferQueueModel& model = queue_.Transfers();
  // rowsInserted and rowsRemoved share one signature, so one member pointer type holds both.
  for (const auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(&model, changed, this, &TransferQueueBinding::ApplyActions);
  connect(&model, &QAbstractItemModel::modelReset, this, &TransferQueueBinding::ApplyActions);
  connect(&model, &TransferQueueModel::StateChanged, this, &TransferQueueBinding::ApplyActions);
  connect(&queue_, &RetrievalQueue::Finished, this, &TransferQueueBinding::ApplyActions);
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TransferQueueBinding::ApplyActions);
  // Both run once now, so the pane and the actions match the current state before any signal
  // arrives.
  ApplyPanes();
  ApplyActions();
}

void TransferQueueBinding::BuildView() {
  QWidget* canvas = window_.centralWidget();
  view_ = new QTableView(canvas);
  view_->setObjectName(QStringLiteral("transfer_queue"));
  view_->setModel(&queue_.Transfers());
  view_->setItemDelegateForColumn(TransferQueueModel::Progress,
                                  new TransferProgressDelegate(view_));
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setWordWrap(false);
  view_->verticalHeader()->hide();
  // The row height is the font height plus 6 pixels: a 14-pixel font gives 20-pixel rows.
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
  view_->horizontalHeader()->setStretchLastSection(true);
  // These defaults stay wherever the stored widths are missing or rejected by RestoreColumnWidths.
  view_->setColumnWidth(TransferQueueModel::Name, 160);
  view_->setColumnWidth(TransferQueueModel::Progress, 90);
  RestoreColumnWidths();
  // The connection is made after the restore, so the resizes it performs are not written straight
  // back to the store.
  connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this,
          &TransferQueueBinding::StoreColumnWidths);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The point is relative to the viewport. ContextMenu refreshes the enabled states before the
    // menu opens.
    ContextMenu()->popup(view_->viewport()->mapToGlobal(at));
  });
  view_->hide();
  // Shown, the pane is reached with Tab after the downloaded files.
  if (auto* chain = window_.findChild<PaneFocusChain*>()) chain->AddPane(view_);
  splitter_ = new SplitterBar(canvas);
  splitter_->setObjectName(QStringLiteral("queue_splitter_bar"));
  splitter_->setCursor(Qt::SizeHorCursor);
  splitter_->hide();
  // Only the horizontal position is passed on; the second coordinate is ignored.
  connect(splitter_, &SplitterBar::Dragged, &shell_,
          [this](double x, double) { shell_.QueueSplitterDrag(x); });
  connect(splitter_, &SplitterBar::Dropped, &shell_, &ShellController::QueueSplitterDrop);
}

void TransferQueueBinding::BuildMenus() {
  const auto add = [this](QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // Without a menuWindow menu, show_queue_ stays null and the queue has no Window menu entry.
  // MenusChanged keeps the check mark equal to the shell's QueueShown.
  if (auto* window_menu = window_.findChild<QMenu*>(QStringLiteral("menuWindow"))) {
    window_menu->addSeparator();
    show_queue_ = add(window_menu, "menuQueue", QStringLiteral("Transfer &Queue"));
    show_queue_->setCheckable(true);
    connect(show_queue_, &QAction::triggered, &shell_, &ShellController::ToggleQueue);
    connect(&shell_, &ShellController::MenusChanged, show_queue_,
            [this] { show_queue_->setChecked(shell_.QueueShown()); });
  }
  // The view owns the menu, so it goes with the view.
  context_ = new QMenu(view_);
  context_->setObjectName(QStringLiteral("queue_menu"));
  retry_ = add(context_, "queueRetry", QStringLiteral("&Retry"));
  remove_ = add(context_, "queueRemove", QStringLiteral("Re&move"));
  context_->addSeparator();
  open_ = add(context_, "queueOpen", QStringLiteral("&Open"));
  open_folder_ = add(context_, "queueOpenFolder", QStringLiteral("Open containing &folder"));
  copy_address_ = add(context_, "queueCopyAddress", QStringLiteral("&Copy address"));
  context_->addSeparator();
  pause_ = add(context_, "queuePause", QStringLiteral("&Pause"));
  resume_ = add(context_, "queueResume", QStringLiteral("Res&ume"));
  connect(retry_, &QAction::triggered, this, &TransferQueueBinding::RetrySelected);
  connect(remove_, &QAction::triggered, this, &TransferQueueBinding::RemoveSelected);
  connect(open_, &QAction::triggered, this, [this] { OpenSelected(false); });
  connect(open_folder_, &QAction::triggered, this, [this] { OpenSelected(true); });
  connect(copy_address_, &QAction::triggered, this, &TransferQueueBinding::CopyAddresses);
  connect(pause_, &QAction::triggered, &queue_, [this] { queue_.Pause(); });
  connect(resume_, &QAction::triggered, &queue_, [this] { queue_.ResumePaused(); });
  // Pause and Resume stand in the Retrieve menu as well.
  if (auto* retrieve = window_.findChild<QMenu*>(QStringLiteral("menuDownload"))) {
    // If menuStop is not found, the null stop makes insertAction append both actions. The same
    // QAction objects serve both menus, so their enabled state is shared.
    QAction* stop = window_.findChild<QAction*>(QStringLiteral("menuStop"));
    retrieve->insertAction(stop, pause_);
    retrieve->insertAction(stop, resume_);
  }
}

// The last column fills what is left: only the others' widths are kept.
void TransferQueueBinding::RestoreColumnWidths() {
  // Stored "160,90" with a four-column model gives kept = min(2, 3) = 2. Extra entries, and any
  // entry for the stretched last column, are ignored.
  const QStringList widths =
      shell_.Store().Read(kKeyQueueColumns, kDefaultQueueColumns).split(u',', Qt::SkipEmptyParts);
  const int kept = int(std::min<qsizetype>(widths.size(), view_->model()->columnCount() - 1));
  for (int column = 0; column < kept; ++column) {
    bool ok = false;
    const int width = widths[column].toInt(&ok);
    // A value that is not a number, is zero or negative, or is above kMostColumnWidth leaves that
    // column at its current width.
    if (ok && width > 0 && width <= kMostColumnWidth) view_->setColumnWidth(column, width);
  }
}

void TransferQueueBinding::StoreColumnWidths(int column) {
  const int last = view_->model()->columnCount() - 1;
  // With four columns, last is 3: resizing column 3 stores nothing, while resizing column 0 writes
  // all three other widths, such as "160,90,120".
  if (column >= last) return;  // the stretched column follows the pane's width
  QStringList widths;
  for (int other = 0; other < last; ++other) widths << QString::number(view_->columnWidth(other));
  shell_.Store().Write(kKeyQueueColumns, widths.join(u','));
}

QMenu* TransferQueueBinding::ContextMenu() {
  // The enabled states are recomputed first, so the caller sees them for the rows selected now.
  ApplyActions();
  return context_;
}

void TransferQueueBinding::ApplyPanes() {
  const PaneLayout& p = shell_.Panes();
  // ToPixelRect divides each twip value by kTwipsPerPixel and rounds it to whole pixels.
  view_->setGeometry(ToPixelRect(p.queue_view));
  splitter_->setGeometry(ToPixelRect(p.queue_splitter));
  view_->setVisible(p.queue_visible);
  splitter_->setVisible(p.queue_visible);
}

void TransferQueueBinding::ApplyActions() {
  const TransferQueueModel& model = queue_.Transfers();
  const QList<int> rows = SelectedRows();
  // Retry needs an idle queue, at least one selected row, and every selected row passing CanRetry.
  bool can_retry = !queue_.Running();
  bool can_remove = !rows.isEmpty();
  for (const int row : rows) {
    can_retry = can_retry && model.CanRetry(row);
    const TransferState state = model.StateOf(row);
    // Removal is blocked only while the queue runs and some selected row is Waiting, Running or
    // Resumed. With the queue idle, any non-empty selection can be removed.
    if (queue_.Running() && (state == TransferState::Waiting || state == TransferState::Running ||
                             state == TransferState::Resumed))
      can_remove = false;
  }
  retry_->setEnabled(can_retry && !rows.isEmpty());
  remove_->setEnabled(can_remove);
  // Open and Open containing folder need exactly one selected row that has a stored path.
  const bool has_file = !SelectedPath().isEmpty();
  open_->setEnabled(has_file);
  open_folder_->setEnabled(has_file);
  copy_address_->setEnabled(!rows.isEmpty());
  // Pause works only while a batch runs, and Resume only while none runs and paused rows exist.
  pause_->setEnabled(queue_.Running());
  resume_->setEnabled(!queue_.Running() && queue_.HasPaused());
}

QList<int> TransferQueueBinding::SelectedRows() const {
  QList<int> rows;
  // With whole-row selection, selectedRows lists each selected row once. The sort puts the rows in
  // ascending order, whatever order they were clicked in.
  for (const QModelIndex& index : view_->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

QString TransferQueueBinding::SelectedPath() const {
  const QList<int> rows = SelectedRows();
  // Zero rows or several rows both give an empty path, which disables the open actions.
  if (rows.size() != 1) return QString();
  return queue_.Transfers().PathOf(rows.first());
}

void TransferQueueBinding::RetrySelected() { queue_.RetryRows(SelectedRows()); }

void TransferQueueBinding::RemoveSelected() {
  // The rows are passed in ascending order, as SelectedRows returns them.
  queue_.Transfers().RemoveRows(SelectedRows());
  ApplyActions();
}

void TransferQueueBinding::OpenSelected(bool folder) {
  const QString path = SelectedPath();
  if (path.isEmpty()) return;
  // For the folder, "/d/a.txt" becomes "/d".
  shell_.Opener().Open(folder ? QFileInfo(path).absolutePath() : path);
}

void TransferQueueBinding::CopyAddresses() {
  QStringList addresses;
  for (const int row : SelectedRows()) addresses << queue_.Transfers().AddressOf(row);
  // The addresses go one per line. An empty selection copies nothing and leaves the clipboard as
  // it was.
  if (!addresses.isEmpty()) QGuiApplication::clipboard()->setText(addresses.join(u'\n'));
}

}  // namespace kelvane
