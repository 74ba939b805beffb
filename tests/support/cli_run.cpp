/*
 * Runs the kelvane-cli binary that sits beside the test programs, with its settings and home
 * folders redirected through environment variables, and collects its exit code and both output
 * streams.
 */
#include "support/cli_run.h"

#include <QCoreApplication>

namespace kelvane::testing {

QString CliBinary() { return QCoreApplication::applicationDirPath() + "/kelvane-cli"; }

QProcessEnvironment CliEnvironment(const QString& config_dir, const QString& home_dir) {
  // Starts from the test's own environment, so PATH and the rest stay as they are.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("KELVANE_CONFIG_DIR", config_dir);
  env.insert("KELVANE_HOME", home_dir);
  return env;
}

CliResult RunCli(const QStringList& arguments, const QString& config_dir, const QString& home_dir) {
  QProcess process;
  process.setProcessEnvironment(CliEnvironment(config_dir, home_dir));
  process.start(CliBinary(), arguments);
  CliResult result;
  // On a failed start or after 60 seconds the child is killed and reaped, so no process outlives
  // the call; exit_code then stays -1.
  if (!process.waitForStarted() || !process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
  } else if (process.exitStatus() == QProcess::NormalExit) {
    result.exit_code = process.exitCode();
  }
  // Read even after a kill, so partial output still shows in a failed test.
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

}  // namespace kelvane::testing
