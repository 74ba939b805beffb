#pragma once

#include <QString>
#include <functional>

namespace kelvane {

class RowList;
class ShellController;

// The keys the elements list handles itself: F2 and Ctrl+A in the window.
enum class ListKey { Other, RetrieveSelected, SelectAll };

// What the elements list does on the user's clicks and keys.
class ElementListEvents {
 public:
  // `retrieve` is the retrieval of one element by its row text.
  ElementListEvents(ShellController& shell, RowList& rows, std::function<void(QString)> retrieve)
      : shell_(shell), rows_(rows), retrieve_(std::move(retrieve)) {}

  void Click();
  void DoubleClick();
  // True when the key was the list's to handle.
  bool KeyDown(ListKey key);

 private:
  // Shows the wait message when another operation runs; true when it does.
  bool RefusedWhileBusy();

  ShellController& shell_;
  RowList& rows_;
  std::function<void(QString)> retrieve_;
};

}  // namespace kelvane
