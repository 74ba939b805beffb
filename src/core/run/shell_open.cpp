/*
 * Opens a target with the desktop while the working pointer shows, and tells the user through a
 * single OK message when the open fails.
 */
#include "core/run/shell_open.h"

#include "core/run/busy_pointer.h"

namespace kelvane {
namespace {

bool OpenShowingBusy(ShellOpener& opener, const QString& target) {
  // The pointer object is held for this scope only, so it covers exactly the Open call.
  BusyPointer pointer(PointerDisplay::Kind::kWorking);
  return opener.Open(target);
}

}  // namespace

bool ShellOpen(ShellOpener& opener, Prompter& prompter, const QString& target) {
  const bool opened = OpenShowingBusy(opener, target);
  if (!opened) prompter.Message(kShellOpenFailed, Prompter::Buttons::Ok);
  return opened;
}

}  // namespace kelvane
