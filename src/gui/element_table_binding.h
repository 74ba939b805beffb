#pragma once

#include <QObject>
#include <QTimer>

class QTableView;

namespace kelvane {

class ElementTable;
class SettingsStore;

// The elements table in the window: sorting by a click on a column's header
// (a third click goes back to the order found), columns that can be moved,
// resized and switched between Address and Name with Folder from the
// header's menu, all kept in the settings between runs; rows as high as the
// list's font. Owned apart from the view, and gone before it: the columns
// are stored as the binding goes.
class ElementTableBinding : public QObject {
  Q_OBJECT

 public:
  ElementTableBinding(QTableView& view, ElementTable& table, SettingsStore& store);
  ElementTableBinding(const ElementTableBinding&) = delete;
  ElementTableBinding& operator=(const ElementTableBinding&) = delete;
  ~ElementTableBinding() override;

  // Address alone, or Name and Folder in its place.
  void ShowNameAndFolder(bool name_and_folder);
  bool NameAndFolderShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetDefaultColumns();
  void RestoreColumns();
  void SaveColumns();
  void ShowHeaderMenu(const QPoint& position);
  void FitRowHeight();

  QTableView& view_;
  ElementTable& table_;
  SettingsStore& store_;
  QTimer save_timer_;
};

}  // namespace kelvane
