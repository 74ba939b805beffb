#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

class QAbstractItemView;
class QComboBox;
class QTableView;
class QWidget;

namespace kelvane {

class AddressBox;
class Connector;
class ElementListEvents;
class MainWindow;
class HarvestView;
class RowList;
class ShellController;

// Binds the address box, the elements list and the panes of the main window
// to the harvest's core: gestures go to core, core's state is shown.
class HarvestBinding : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    ShellController& shell;
    Connector& connector;
    AddressBox& address_box;
    HarvestView& view;
    ElementListEvents& list_events;
    RowList& rows;
  };

  HarvestBinding(MainWindow& window, Parts parts);
  ~HarvestBinding() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindAddressBox();
  void BindList();
  void ApplyView();
  bool AddressDrop(QEvent* event);
  // A pick in the address box's drop-down list: "Clear recent" empties the
  // history at once; an address is let through and marked as picked.
  bool DropDownPick(QObject* watched, QEvent* event);
  bool StepsOntoClearEntry(QEvent* event) const;

  MainWindow& window_;
  Parts p_;
  QComboBox* combo_;
  // The address box's drop-down list, held apart: asking the combo box for it
  // while the window is taken down would make a new one.
  QPointer<QAbstractItemView> drop_down_;
  QPointer<QWidget> drop_down_viewport_;
  QTableView* list_;
  bool pointer_busy_ = false;
  bool picked_from_list_ = false;
};

}  // namespace kelvane
