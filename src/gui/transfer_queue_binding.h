#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QTableView;

namespace kelvane {

class MainWindow;
class RetrievalQueue;
class ShellController;
class SplitterBar;

// The transfer queue pane beside the downloaded files: one row per item of
// this run's batches, shown or hidden from the Window menu, sized by its own
// splitter. Its context menu retries, removes, opens or copies the rows; the
// Retrieve menu pauses the batch that runs and resumes the paused rows.
class TransferQueueBinding : public QObject {
  Q_OBJECT

 public:
  TransferQueueBinding(MainWindow& window, ShellController& shell, RetrievalQueue& queue);

  QTableView* View() const { return view_; }
  // The context menu's actions, by name, for the rows selected now.
  QMenu* ContextMenu();

 private:
  void BuildView();
  void BuildMenus();
  void ApplyPanes();
  void RestoreColumnWidths();
  void StoreColumnWidths(int column);
  void ApplyActions();
  QList<int> SelectedRows() const;
  // The one selected row's stored file, or empty.
  QString SelectedPath() const;
  void RetrySelected();
  void RemoveSelected();
  void OpenSelected(bool folder);
  void CopyAddresses();

  // A stored width past this is taken for a damaged settings file.
  static constexpr int kMostColumnWidth = 4000;

  MainWindow& window_;
  ShellController& shell_;
  RetrievalQueue& queue_;
  QTableView* view_ = nullptr;
  SplitterBar* splitter_ = nullptr;
  QMenu* context_ = nullptr;
  QAction* show_queue_ = nullptr;
  QAction* pause_ = nullptr;
  QAction* resume_ = nullptr;
  QAction* retry_ = nullptr;
  QAction* remove_ = nullptr;
  QAction* open_ = nullptr;
  QAction* open_folder_ = nullptr;
  QAction* copy_address_ = nullptr;
};

}  // namespace kelvane
