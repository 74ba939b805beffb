/*
 * Turns the command-line arguments into ProgramArguments, reading them left to right. Options
 * count until a "--". After that, every argument is taken as the address. The first error found
 * ends the parse, and the usage text describes the accepted form.
 */
#include "core/shell/program_arguments.h"

#include <QFileInfo>

namespace kelvane {
namespace {

// A path given on the command line (an "Open with" from a file manager, or a
// shell's completion) is read like File -> Open File reads it.
QString AddressFor(const QString& argument) {
  // Anything holding "://" is taken as an address and used as typed.
  if (argument.contains(QLatin1String("://"))) return argument;
  const QFileInfo file(argument);
  // A missing path or a directory is also left as typed.
  if (!file.isFile()) return argument;
  return QStringLiteral("file://") + file.absoluteFilePath();
}

}  // namespace

ProgramArguments ParseProgramArguments(const QStringList& arguments) {
  ProgramArguments parsed;
  bool options_end = false;
  for (const QString& argument : arguments) {
    // After "--", arguments such as "-v" are taken as addresses.
    if (!options_end && argument == QLatin1String("--")) {
      options_end = true;
    } else if (!options_end && (argument == QLatin1String("--version") ||
                                argument == QLatin1String("-v"))) {
      parsed.version = true;
    } else if (!options_end &&
               (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
      parsed.help = true;
    } else if (!options_end && argument.startsWith(u'-') && argument.size() > 1) {
      parsed.error = QStringLiteral("unknown option \"%1\"").arg(argument);
    } else if (!parsed.address.isEmpty()) {
      parsed.error = QStringLiteral("one address at a time, got \"%1\" and \"%2\"")
                         .arg(parsed.address, argument);
    } else if (!argument.isEmpty()) {
      parsed.address = AddressFor(argument);
    }
    // Flags set before the error stay set; for example, ["-v", "-x"] gives version true together
    // with an error.
    if (!parsed.error.isEmpty()) return parsed;
  }
  return parsed;
}

QString ProgramUsage() {
  return QStringLiteral(
      "Usage: Kelvane [ADDRESS]\n"
      "\n"
      "Starts Kelvane! and, with ADDRESS (a web or FTP address, or a local page),\n"
      "opens that address at once.\n"
      "\n"
      "Options:\n"
      "  --version, -v   print the version and end\n"
      "  --help, -h      this text\n");
}

}  // namespace kelvane
