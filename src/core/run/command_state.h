#pragma once

#include <QObject>
#include <QString>
#include <array>

namespace kelvane {

// The toolbar's buttons.
enum class ToolbarButton { Setup, Connect, Previous, Next, Stop, Display, Retrieve };
inline constexpr int kToolbarButtonCount = 7;

// One entry of the toolbar, left to right: a button, or a separator (no name).
struct ToolbarEntry {
  ToolbarButton button;  // meaningless for a separator
  QString name;
  QString icon;  // resource name of the icon; empty for separators
  bool IsSeparator() const { return name.isEmpty(); }
};

// The enabled state of the toolbar buttons and of the three menu items tied to
// Connect (menuOpen, menuRetrieveSelected, menuRManual), and the busy state that
// keeps conflicting commands out while a long operation runs.
class CommandState : public QObject {
  Q_OBJECT

 public:
  static constexpr int kToolbarEntryCount = 12;

  explicit CommandState(QObject* parent = nullptr);

  static const std::array<ToolbarEntry, kToolbarEntryCount>& Toolbar();

  bool ButtonEnabled(ToolbarButton button) const;
  bool ConnectMenusEnabled() const { return connect_menus_enabled_; }
  bool BrowserShown() const { return browser_shown_; }

  void EnableButton(ToolbarButton button, bool enabled);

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

  std::array<bool, kToolbarButtonCount> enabled_{};  // by button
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
