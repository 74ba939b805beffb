#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kelvane::testing {

// kelvane-cli as the build puts it beside the test programs.
QString CliBinary();

// The environment that points kelvane-cli's settings at `config_dir` and its
// program folder (the catalogue, the default destination) at `home_dir`.
QProcessEnvironment CliEnvironment(const QString& config_dir, const QString& home_dir);

struct CliResult {
  int exit_code = -1;  // -1 when the program crashed or did not end in time
  QString out;
  QString err;
};

// Runs kelvane-cli to its end with standard output and error captured.
CliResult RunCli(const QStringList& arguments, const QString& config_dir, const QString& home_dir);

}  // namespace kelvane::testing
