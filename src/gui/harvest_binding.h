#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

class QComboBox;
class QListView;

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

  MainWindow& window_;
  Parts p_;
  QComboBox* combo_;
  QListView* list_;
  bool pointer_busy_ = false;
};

}  // namespace kelvane
