#pragma once

#include <QString>

namespace kelvane {

class ElementTable;
class RetrievalQueue;
class RowList;
class ShellController;

// The keys the elements list handles itself: F2 and Ctrl+A in the window.
enum class ListKey { Other, RetrieveSelected, SelectAll };

// What the elements list does on the user's clicks and keys.
class ElementListEvents {
 public:
  // A double-click retrieves its row through `queue`.
  ElementListEvents(ShellController& shell, RowList& rows, RetrievalQueue& queue)
      : shell_(shell), rows_(rows), queue_(queue) {}

  // Where Select All takes its rows: those shown. Without it, every row.
  void SetShownRows(ElementTable* shown) { shown_ = shown; }

  void Click();
  void DoubleClick();
  // True when the key was the list's to handle.
  bool KeyDown(ListKey key);

 private:
  // Shows the wait message when another operation runs; true when it does.
  bool RefusedWhileBusy();

  ShellController& shell_;
  RowList& rows_;
  RetrievalQueue& queue_;
  ElementTable* shown_ = nullptr;
};

}  // namespace kelvane
