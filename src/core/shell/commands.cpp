/*
 * Routes toolbar clicks and menu slots to handlers that other components attach for each
 * Operation, and refuses work-starting operations while CommandState reports busy. Run is the
 * common path: the busy check first, then the attached handler if there is one. Setup does not use
 * the handler table and is signalled to the GUI instead.
 */
#include "core/shell/commands.h"

#include "core/run/program_folder.h"
#include "core/run/shell_open.h"
#include "core/shell/shell_controller.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

Commands::Commands(ShellController& shell, QObject* parent) : QObject(parent), shell_(shell) {}

void Commands::ToolbarClicked(ToolbarButton button) {
  switch (button) {
    case ToolbarButton::Setup: return Setup(false);
    case ToolbarButton::Connect: return Connect();
    case ToolbarButton::Previous: return GoBack();
    case ToolbarButton::Next: return GoForward();
    case ToolbarButton::Stop: return StopAction();
    case ToolbarButton::Retrieve: return RetrieveSelected();
    // Display's click is ignored, and Setup from the toolbar is always non-modal.
    case ToolbarButton::Display: return;  // its drop-down does the work
  }
}

void Commands::SetHandler(Operation operation, std::function<void()> handler) {
  // Replaces any earlier handler; operation is an array index, so Count itself is out of range.
  handlers_[size_t(operation)] = std::move(handler);
}

// Stop, Find, FindNext and LargePreview fall to false, so Stop still reaches the running operation
// while busy.
bool Commands::StartsWork(Operation operation) {
  switch (operation) {
    case Operation::Connect:
    case Operation::Previous:
    case Operation::Next:
    case Operation::RetrieveSelected:
    case Operation::RetrieveManually:
    case Operation::RetryFailed:
    case Operation::OpenFile:
    case Operation::ExportList:
    case Operation::SaveEmail:
    case Operation::DeleteFile:
      return true;
    default:
      return false;
  }
}

bool Commands::RefusedWhileBusy() {
  if (!shell_.Buttons().Busy()) return false;
  // Status field 1 carries the wait message.
  shell_.Status().SetStatus(1, kWaitForCurrentOperation);
  return true;
}

void Commands::Run(Operation operation) {
  if (StartsWork(operation) && RefusedWhileBusy()) return;
  // An operation without a handler, or one refused, does nothing.
  if (const auto& handler = handlers_[size_t(operation)]) handler();
}

void Commands::Connect() { Run(Operation::Connect); }

void Commands::GoBack() { Run(Operation::Previous); }
void Commands::GoForward() { Run(Operation::Next); }

void Commands::StopAction() { Run(Operation::Stop); }
void Commands::RetrieveSelected() { Run(Operation::RetrieveSelected); }
void Commands::RetrieveManually() { Run(Operation::RetrieveManually); }
void Commands::RetryFailed() { Run(Operation::RetryFailed); }
void Commands::OpenFile() { Run(Operation::OpenFile); }
void Commands::ExportList() { Run(Operation::ExportList); }
void Commands::SaveEmail() { Run(Operation::SaveEmail); }
void Commands::Find() { Run(Operation::Find); }
void Commands::FindNext() { Run(Operation::FindNext); }
void Commands::DeleteFile() { Run(Operation::DeleteFile); }
void Commands::LargePreview() { Run(Operation::LargePreview); }

// Setup changes the destination and the proxy that a running operation reads.
void Commands::Setup(bool modal) {
  // Refused while busy, whatever the modality.
  if (RefusedWhileBusy()) return;
  emit SetupRequested(modal);
}

void Commands::Support() {
  // The readme's place is looked up afresh at each call.
  ShellOpen(shell_.Opener(), shell_.Prompts(), ProgramPlaces::Current().ReadmeFile());
}

}  // namespace kelvane
