#pragma once

#include <QObject>
#include <QString>
#include <array>

namespace kelvane {

// One entry of the toolbar, left to right; separators have no name.
struct ToolbarEntry {
  int index;
  QString name;
  QString icon;  // resource name of the icon; empty for separators
};

// The enabled state of the toolbar buttons and of the three menu items tied to
// Connect (menuOpen, menuRetrieveSelected, menuRManual), and the busy state that
// keeps conflicting commands out while a long operation runs.
class CommandState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSetup = 1;
  static constexpr int kConnect = 3;
  static constexpr int kPrevious = 5;
  static constexpr int kNext = 6;
  static constexpr int kStop = 7;
  static constexpr int kDisplay = 9;
  static constexpr int kRetrieve = 11;
  static constexpr int kButtonCount = 12;

  explicit CommandState(QObject* parent = nullptr);

  static const std::array<ToolbarEntry, kButtonCount>& Toolbar();

  bool ButtonEnabled(int index) const;
  bool ConnectMenusEnabled() const { return connect_menus_enabled_; }
  bool BrowserShown() const { return browser_shown_; }

  void EnableButton(int index, bool enabled);

  // True while a long operation runs (see BusyScope).
  bool Busy() const { return busy_depth_ > 0; }

 signals:
  void Changed();
  // Busy hides the browser pane; idle shows it again.
  void BrowserShownChanged(bool shown);

 private:
  friend class BusyScope;
  void EnterBusy();
  void LeaveBusy();
  void ApplyBusy(bool busy);

  std::array<bool, kButtonCount + 1> enabled_{};  // by index, 1 to 12
  bool connect_menus_enabled_ = true;
  bool browser_shown_ = true;
  int busy_depth_ = 0;
};

// Marks a long operation running for as long as it lives: Connect, Previous,
// Next and Retrieve greyed out, Stop lit, the browser pane hidden. Scopes nest:
// an operation that runs inside another one leaves, when it ends, the busy
// state it found, so the outer operation stays busy and stoppable.
class BusyScope {
 public:
  explicit BusyScope(CommandState& commands) : commands_(commands) { commands_.EnterBusy(); }
  ~BusyScope() { commands_.LeaveBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  CommandState& commands_;
};

}  // namespace kelvane
