#include "core/shell/setup_load_steps.h"

#include <QDir>
#include <QFileInfo>

#include "core/shell/program_folder.h"
#include "core/shell/settings_keys.h"

namespace kelvane {

SetupLoadSteps::SetupLoadSteps(RunState& run, SettingsStore& store) : run_(run), store_(store) {}

void SetupLoadSteps::CreateHidden(const QString& email) {
  if (!created_) {
    if (load_catalogue_) load_catalogue_();
    SetDefaultDir();
    created_ = true;
  }
  email_box_ = email;
}

void SetupLoadSteps::SetDefaultDir() {
  const QString folder = ProgramFolder();
  QString dest = store_.Read(kKeyDestDir, folder + QStringLiteral("Download"));
  QDir().mkpath(folder + QStringLiteral("Download"));
  if (dest.isEmpty()) {
    dest = folder + QStringLiteral("Download/");
    store_.Write(kKeyDestDir, dest);
  }
  if (!dest.endsWith('/')) dest += '/';
  // A destination that cannot be opened falls back to the program folder.
  if (!QFileInfo(dest).isDir()) dest = folder;
  run_.DestDir = dest;
}

}  // namespace kelvane
