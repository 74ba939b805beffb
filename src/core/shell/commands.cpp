#include "core/shell/commands.h"

#include "core/shell/shell_controller.h"
#include "core/shell/shell_open.h"
#include "core/shell/shell_texts.h"

namespace kelvane {

Commands::Commands(ShellController& shell, QObject* parent) : QObject(parent), shell_(shell) {}

void Commands::ToolbarClicked(const QString& name) {
  if (name == QLatin1String("Setup")) {
    Setup(false);
  } else if (name == QLatin1String("Connect")) {
    Connect();
  } else if (name == QLatin1String("Previous")) {
    GoHistory(QStringLiteral("P"));
  } else if (name == QLatin1String("Next")) {
    GoHistory(QStringLiteral("N"));
  } else if (name == QLatin1String("Stop")) {
    StopAction();
  } else if (name == QLatin1String("Retrieve")) {
    RetrieveSelected();
  }
}

// The operations behind these entry points come with their own components.
void Commands::Connect() {}
void Commands::GoHistory(const QString&) {}
void Commands::StopAction() {}
void Commands::RetrieveSelected() {}
void Commands::RetrieveManually() {}
void Commands::OpenFile() {}
void Commands::ExportList() {}
void Commands::SaveEmail() {}
void Commands::Find() {}
void Commands::FindNext() {}
void Commands::DeleteFile() {}
void Commands::LargePreview() {}

void Commands::Setup(bool modal) { emit SetupRequested(modal); }

void Commands::Support() { ShellOpen(shell_.Opener(), shell_.Prompts(), kSupportAddress); }

}  // namespace kelvane
