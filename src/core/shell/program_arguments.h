#pragma once

#include <QString>
#include <QStringList>

namespace kelvane {

// What the desktop program was started with: `Kelvane [--version|--help] [ADDRESS]`.
struct ProgramArguments {
  bool version = false;
  bool help = false;
  // The address to open at start; empty when none was given.
  QString address;
  // Set when the arguments can't be used; says why.
  QString error;
};

// `arguments` without the program's name. An address that names an existing
// local file becomes its "file:///" address; any other is used as typed.
ProgramArguments ParseProgramArguments(const QStringList& arguments);

// The text of --help.
QString ProgramUsage();

}  // namespace kelvane
