/*
 * Holds which toolbar buttons are enabled, whether the connect menus and browser pane are shown,
 * and a busy count that BusyScope raises and lowers. Every button change emits Changed; only the
 * first entry into busy and the last exit apply the busy layout.
 */
#include "core/run/command_state.h"

namespace kelvane {

CommandState::CommandState(QObject* parent) : QObject(parent) {
  // All buttons start enabled except Stop, which is lit only while busy.
  enabled_.fill(true);
  enabled_[int(ToolbarButton::Stop)] = false;
}

const std::array<ToolbarEntry, CommandState::kToolbarEntryCount>& CommandState::Toolbar() {
  // The empty name makes IsSeparator true; Setup only fills the button field.
  const ToolbarEntry separator{ToolbarButton::Setup, QString(), QString()};
  static const std::array<ToolbarEntry, kToolbarEntryCount> entries{{
      {ToolbarButton::Setup, QStringLiteral("Setup"), QStringLiteral("setup")},
      separator,
      {ToolbarButton::Connect, QStringLiteral("Connect"), QStringLiteral("connect")},
      separator,
      {ToolbarButton::Previous, QStringLiteral("Previous"), QStringLiteral("previous")},
      {ToolbarButton::Next, QStringLiteral("Next"), QStringLiteral("next")},
      {ToolbarButton::Stop, QStringLiteral("Stop"), QStringLiteral("stop")},
      separator,
      {ToolbarButton::Display, QStringLiteral("Display"), QStringLiteral("display")},
      separator,
      {ToolbarButton::Retrieve, QStringLiteral("Retrieve"), QStringLiteral("retrieve")},
      separator,
  }};
  return entries;
}

bool CommandState::ButtonEnabled(ToolbarButton button) const { return enabled_[int(button)]; }

void CommandState::EnableButton(ToolbarButton button, bool enabled) {
  enabled_[int(button)] = enabled;
  // The connect menus follow the Connect button.
  if (button == ToolbarButton::Connect) connect_menus_enabled_ = enabled;
  emit Changed();
}

void CommandState::EnterBusy() {
  if (busy_depth_++ == 0) ApplyBusy(true);
}

void CommandState::LeaveBusy() {
  // An unmatched leave at zero is ignored rather than going negative.
  if (busy_depth_ > 0 && --busy_depth_ == 0) ApplyBusy(false);
}

void CommandState::ApplyBusy(bool busy) {
  // Leaving busy enables these four whatever they were before, and Changed fires once per button.
  EnableButton(ToolbarButton::Previous, !busy);
  EnableButton(ToolbarButton::Next, !busy);
  EnableButton(ToolbarButton::Retrieve, !busy);
  EnableButton(ToolbarButton::Connect, !busy);
  EnableButton(ToolbarButton::Stop, busy);
  browser_shown_ = !busy;
  emit BrowserShownChanged(browser_shown_);
}

}  // namespace kelvane
