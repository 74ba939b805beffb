#pragma once

#include <QObject>

namespace kelvane {

// What the connect step and the page scan hide while they work: the elements
// list and the browser pane, and the busy mouse pointer. The gui applies it on
// top of the layout's own visibility.
class HarvestView : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool ListShown() const { return list_shown_; }
  bool BrowserShown() const { return browser_shown_; }
  bool BusyPointer() const { return busy_pointer_; }

  void SetListShown(bool shown) { Set(list_shown_, shown); }
  void SetBrowserShown(bool shown) { Set(browser_shown_, shown); }
  void SetBusyPointer(bool busy) { Set(busy_pointer_, busy); }

 signals:
  void Changed();

 private:
  void Set(bool& flag, bool value) {
    if (flag == value) return;
    flag = value;
    emit Changed();
  }

  bool list_shown_ = true;
  bool browser_shown_ = true;
  bool busy_pointer_ = false;
};

}  // namespace kelvane
