#include "gui/harvest_binding.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <QWebEngineView>
#include <QWheelEvent>
#include <utility>

#include "core/harvest/address_box.h"
#include "core/harvest/harvest_view.h"
#include "core/lists/row_list.h"
#include "core/shell/connector.h"
#include "core/shell/element_list_events.h"
#include "core/shell/shell_controller.h"
#include "gui/dropped_address.h"
#include "gui/list_selection_sync.h"
#include "gui/main_window.h"

namespace kelvane {
namespace {

bool IsCtrlA(const QKeyEvent* key) {
  return key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier) &&
         !(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier));
}

bool IsListKey(const QKeyEvent* key) {
  return (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) || IsCtrlA(key);
}

// The history's addresses without its "Clear recent" entry, which is no text
// to complete a typed address with.
class AddressesOnly : public QSortFilterProxyModel {
 public:
  AddressesOnly(AddressBox& box, QObject* parent) : QSortFilterProxyModel(parent), box_(box) {
    setSourceModel(&box.History());
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex&) const override {
    return !box_.IsClearEntry(row);
  }

 private:
  AddressBox& box_;
};

}  // namespace

HarvestBinding::HarvestBinding(MainWindow& window, Parts parts)
    : QObject(&window),
      window_(window),
      p_(parts),
      combo_(window.AddressBox()),
      list_(window.ElementsView()) {
  BindAddressBox();
  BindList();
  connect(&p_.shell, &ShellController::LayoutChanged, this, &HarvestBinding::ApplyView);
  connect(&p_.view, &HarvestView::Changed, this, &HarvestBinding::ApplyView);
  ApplyView();
}

HarvestBinding::~HarvestBinding() {
  if (pointer_busy_) QApplication::restoreOverrideCursor();
}

void HarvestBinding::BindAddressBox() {
  AddressBox& box = p_.address_box;
  const QString shown = combo_->currentText();
  // While its history changes the box keeps its text, and then says it again.
  combo_->setModel(&box.History());
  combo_->setEditText(shown);
  box.SetText(shown);
  connect(combo_, &QComboBox::editTextChanged, &box, &AddressBox::SetText);
  connect(&box, &AddressBox::TextChanged, this, [this](const QString& text) {
    if (combo_->currentText() != text) combo_->setEditText(text);
  });
  // The connect step waits in the event loop: it runs from the loop, not
  // inside the combo box's own signal. Like the Connect button, it is refused
  // while another operation runs.
  auto connect_step = [this] {
    QMetaObject::invokeMethod(&p_.shell.Command(), &Commands::Connect, Qt::QueuedConnection);
  };
  connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, connect_step);
  // The combo box also reports an entry activated when the typed text matches
  // it and the box loses the focus, or when an arrow key steps to it: only a
  // pick in the drop-down list connects.
  connect(combo_, &QComboBox::activated, this, [this, connect_step](int index) {
    if (!std::exchange(picked_from_list_, false)) return;
    p_.address_box.SetText(combo_->itemText(index));
    connect_step();
  });
  // What the user typed is what Enter sends: an entry of the history is only
  // offered below the box, never filled in ahead of the caret.
  combo_->completer()->setModel(new AddressesOnly(p_.address_box, combo_->completer()));
  combo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
  combo_->lineEdit()->installEventFilter(this);
  // After the drop-down's own filters were installed, so these come first.
  drop_down_ = combo_->view();
  drop_down_viewport_ = drop_down_->viewport();
  drop_down_->installEventFilter(this);
  drop_down_viewport_->installEventFilter(this);
  combo_->installEventFilter(this);
}

// A dropped address replaces the box's text instead of landing inside it.
bool HarvestBinding::AddressDrop(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  const QString address =
      drop->mimeData() != nullptr ? DroppedAddress(*drop->mimeData()) : QString();
  if (address.isEmpty()) return false;
  drop->acceptProposedAction();
  if (event->type() == QEvent::Drop) {
    p_.address_box.SetText(address);
    combo_->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

void HarvestBinding::BindList() {
  if (list_->model() == nullptr) list_->setModel(&p_.rows);
  list_->setIconSize(QSize(16, 16));
  list_->viewport()->installEventFilter(this);
  list_->installEventFilter(this);
  ListSelectionSync::Attach(*list_, p_.rows);
  connect(&p_.rows, &RowList::RedrawChanged, list_, &QWidget::setUpdatesEnabled);
}

void HarvestBinding::ApplyView() {
  const PaneLayout& panes = p_.shell.Panes();
  list_->setVisible(panes.elements_list_visible && p_.view.ListShown());
  window_.Browser()->setVisible(panes.browser_visible && p_.view.BrowserShown());
  if (p_.view.BusyPointer() != pointer_busy_) {
    pointer_busy_ = p_.view.BusyPointer();
    if (pointer_busy_) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  }
}

bool HarvestBinding::DropDownPick(QObject* watched, QEvent* event) {
  QAbstractItemView* view = drop_down_;
  int row = -1;
  if (watched == drop_down_viewport_ && event->type() == QEvent::MouseButtonRelease) {
    row = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
  } else if (watched == view && event->type() == QEvent::ShortcutOverride) {
    // The drop-down takes Enter before it becomes a key press.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) row = view->currentIndex().row();
  }
  if (row < 0) return false;
  if (p_.address_box.IsClearEntry(row)) {
    combo_->hidePopup();
    p_.address_box.ClearHistory();
    return true;
  }
  picked_from_list_ = true;
  // The combo box reports the pick within this event, or not at all.
  QTimer::singleShot(0, this, [this] { picked_from_list_ = false; });
  return false;
}

// The arrow keys and the wheel step through the addresses in the box; the
// last step stops before "Clear recent".
bool HarvestBinding::StepsOntoClearEntry(QEvent* event) const {
  int step = 0;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) return false;  // Alt+Down opens the list
    if (key->key() == Qt::Key_Down) step = 1;
    if (key->key() == Qt::Key_PageDown) step = combo_->count() - 1 - combo_->currentIndex();
  } else if (event->type() == QEvent::Wheel) {
    step = static_cast<QWheelEvent*>(event)->angleDelta().y() < 0 ? 1 : 0;
  }
  return step > 0 && p_.address_box.IsClearEntry(combo_->currentIndex() + step);
}

bool HarvestBinding::eventFilter(QObject* watched, QEvent* event) {
  if (watched == drop_down_ || watched == drop_down_viewport_)
    return DropDownPick(watched, event);
  if (watched == combo_) return StepsOntoClearEntry(event);
  if (watched == combo_->lineEdit()) {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop)
      return AddressDrop(event);
    if (event->type() == QEvent::FocusIn) {
      // After the line edit's own focus handling, which may place the caret.
      QTimer::singleShot(0, combo_->lineEdit(), [edit = combo_->lineEdit()] {
        edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
      });
    } else if (event->type() == QEvent::FocusOut &&
               static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      p_.connector.AddressFocusLost();
    }
    return false;
  }
  if (watched == list_->viewport()) {
    if (event->type() == QEvent::MouseButtonRelease) p_.list_events.Click();
    if (event->type() == QEvent::MouseButtonDblClick) {
      p_.list_events.DoubleClick();
      return true;
    }
    return false;
  }
  if (watched == list_) {
    // F2 and Ctrl+A are the list's own keys while it has the focus, ahead of
    // the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride && IsListKey(static_cast<QKeyEvent*>(event))) {
      event->accept();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier)
        return p_.list_events.KeyDown(ListKey::RetrieveSelected);
      if (IsCtrlA(key)) return p_.list_events.KeyDown(ListKey::SelectAll);
    }
  }
  return false;
}

}  // namespace kelvane
