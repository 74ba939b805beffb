/*
 * Tracks which toolbar buttons are enabled, mirrors Connect onto the Connect menus, and turns
 * nested BusyScope entries into one busy state that greys the work buttons and lights Stop.
 */
#include "core/shell/command_state.h"

namespace kelvane {

CommandState::CommandState(QObject* parent) : QObject(parent) {
  // Index 0 of enabled_ is unused; at start every button but Stop is on.
  enabled_.fill(true);
  enabled_[kStop] = false;
}

const std::array<ToolbarEntry, CommandState::kButtonCount>& CommandState::Toolbar() {
  static const std::array<ToolbarEntry, kButtonCount> entries{{
      {1, QStringLiteral("Setup"), QStringLiteral("setup")},
      {2, QString(), QString()},
      {3, QStringLiteral("Connect"), QStringLiteral("connect")},
      {4, QString(), QString()},
      {5, QStringLiteral("Previous"), QStringLiteral("previous")},
      {6, QStringLiteral("Next"), QStringLiteral("next")},
      {7, QStringLiteral("Stop"), QStringLiteral("stop")},
      {8, QString(), QString()},
      {9, QStringLiteral("Display"), QStringLiteral("display")},
      {10, QString(), QString()},
      {11, QStringLiteral("Retrieve"), QStringLiteral("retrieve")},
      {12, QString(), QString()},
  }};
  return entries;
}

// Out-of-range indexes such as 0 or 13 read as disabled rather than faulting.
bool CommandState::ButtonEnabled(int index) const {
  if (index < 1 || index > kButtonCount) return false;
  return enabled_[index];
}

void CommandState::EnableButton(int index, bool enabled) {
  if (index < 1 || index > kButtonCount) return;
  enabled_[index] = enabled;
  // Each call emits Changed, even when the value is unchanged.
  if (index == kConnect) connect_menus_enabled_ = enabled;
  emit Changed();
}

void CommandState::EnterBusy() {
  // Depth 0 to 1 applies busy; 1 to 2 changes nothing, so an inner scope leaves the outer state
  // alone.
  if (busy_depth_++ == 0) ApplyBusy(true);
}

void CommandState::LeaveBusy() {
  // A leave at depth 0 is ignored; only the step from 1 to 0 clears busy.
  if (busy_depth_ > 0 && --busy_depth_ == 0) ApplyBusy(false);
}

void CommandState::ApplyBusy(bool busy) {
  // Leaving busy turns these four on, whatever they were before entering it.
  EnableButton(kPrevious, !busy);
  EnableButton(kNext, !busy);
  EnableButton(kRetrieve, !busy);
  EnableButton(kConnect, !busy);
  EnableButton(kStop, busy);
  browser_shown_ = !busy;
  emit BrowserShownChanged(browser_shown_);
}

}  // namespace kelvane
