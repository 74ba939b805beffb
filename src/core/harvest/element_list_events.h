#pragma once

#include <QString>
#include <functional>

namespace kelvane {

class RowList;
class ShellController;

// What the elements list does on the user's clicks and keys.
class ElementListEvents {
 public:
  static constexpr int kKeyF2 = 113;
  static constexpr int kCharCtrlA = 1;

  ElementListEvents(ShellController& shell, RowList& rows) : shell_(shell), rows_(rows) {}

  // The retrieval of one element by its row text.
  void SetRetrieveItem(std::function<void(QString)> retrieve) { retrieve_ = std::move(retrieve); }

  void Click();
  void DoubleClick();
  // True when the key was the list's to handle.
  bool KeyDown(int key_code);
  bool KeyPress(int char_code);

 private:
  // Shows the wait message when another operation runs; true when it does.
  bool RefusedWhileBusy();

  ShellController& shell_;
  RowList& rows_;
  std::function<void(QString)> retrieve_;
};

}  // namespace kelvane
