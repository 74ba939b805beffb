/*
 * Works out the program folder as an absolute, cleaned path ending in "/".
 */
#include "core/shell/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kelvane {

QString ProgramFolder() {
  QString folder = qEnvironmentVariable("KELVANE_HOME");
  if (folder.isEmpty()) folder = QCoreApplication::applicationDirPath();
  // cleanPath drops a trailing "/", so "./run/" comes back without it until the next line adds it
  // again.
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  if (!folder.endsWith('/')) folder += '/';
  return folder;
}

}  // namespace kelvane
