#pragma once

#include <QString>

#include "core/run/prompter.h"
#include "core/run/shell_opener.h"

namespace kelvane {

inline const QString kShellOpenFailed =
    QStringLiteral("Error Executing Application or File Not Found");

// Opens a file, folder or address with the desktop; tells the user when it could not.
bool ShellOpen(ShellOpener& opener, Prompter& prompter, const QString& target);

}  // namespace kelvane
