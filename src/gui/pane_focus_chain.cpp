/*
 * Catches Tab and Shift+Tab on widgets inside the listed panes and moves the focus to the next or
 * previous pane that can take it. A widget gets this object as its event filter only when it first
 * receives the focus, through the application's focusChanged signal, so no inner widget needs to
 * be known in advance.
 */
#include "gui/pane_focus_chain.h"

#include <QApplication>
#include <QKeyEvent>

namespace kelvane {
namespace {

// Tab forward (+1), Shift+Tab back (-1), any other key 0.
int TabDirection(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return 0;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers others =
      key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  // Ctrl, Alt or Meta with Tab is left to the widget, such as Ctrl+Tab in a tab widget.
  if (others != 0) return 0;
  if (key->key() == Qt::Key_Backtab) return -1;
  if (key->key() != Qt::Key_Tab) return 0;
  // Shift+Tab may arrive as Key_Tab with Shift held rather than as Key_Backtab; both count as
  // going back.
  return key->modifiers() & Qt::ShiftModifier ? -1 : 1;
}

bool TakesTab(const QWidget* pane) {
  return pane != nullptr && pane->isVisible() && pane->isEnabled() && pane->width() > 0 &&
         pane->height() > 0;
}

qsizetype PaneIndex(const QList<QPointer<QWidget>>& panes, const QWidget* widget) {
  for (qsizetype i = 0; i < panes.size(); ++i)
    if (panes[i] && (panes[i] == widget || panes[i]->isAncestorOf(widget))) return i;
  return -1;
}

}  // namespace

PaneFocusChain::PaneFocusChain(QList<QWidget*> panes, QObject* parent) : QObject(parent) {
  for (QWidget* pane : panes) {
    panes_.append(pane);
    Watch(pane);
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { Watch(now); });
}

void PaneFocusChain::AddPane(QWidget* pane) {
  panes_.append(pane);
  Watch(pane);
}

qsizetype PaneFocusChain::PaneOf(const QWidget* widget) const {
  return PaneIndex(panes_, widget);
}

void PaneFocusChain::Watch(QWidget* now) {
  if (now == nullptr || PaneOf(now) < 0) return;
  // Entries for deleted widgets are dropped, so the list does not keep growing.
  watched_.removeAll(nullptr);
  // Each widget gets the filter and a list entry only once.
  if (watched_.contains(now)) return;
  now->installEventFilter(this);
  watched_.append(now);
}

bool PaneFocusChain::eventFilter(QObject* watched, QEvent* event) {
  const int direction = TabDirection(event);
  if (direction == 0 || !watched->isWidgetType()) return false;
  const qsizetype here = PaneOf(static_cast<QWidget*>(watched));
  const qsizetype count = panes_.size();
  if (here < 0) return false;
  for (qsizetype step = 1; step < count; ++step) {
    // The index wraps in both directions: with 4 panes, going back from index 0 at step 1 gives
    // ((0 - 1) % 4 + 4) % 4 = 3.
    QWidget* pane = panes_[((here + direction * step) % count + count) % count];
    if (TakesTab(pane)) {
      // Entered with Tab, a web page would focus its first link, whose address
      // the browser reports as if the pointer hovered it: the pane is entered
      // as a whole instead.
      pane->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  // Even when no other pane can take the focus, the key is swallowed, so the focus stays where it
  // is.
  return true;
}

}  // namespace kelvane
