/*
 * Holds the fixed user-facing texts of the main window: caption, tray tip, close and wait notices,
 * and the e-mail prompts.
 */
#pragma once

#include <QString>

namespace kelvane {

inline const QString kMainCaption = QStringLiteral("Kelvane! v3.6");
inline const QString kTrayToolTip = QStringLiteral("Kelvane! 3.6");
inline const QString kCloseRefused =
    QStringLiteral("Please stop current action before closing application.");
// Asked with the StopOrKeep buttons; only the Yes answer leads to stopping and quitting.
inline const QString kStopAndQuitQuestion = QStringLiteral(
    "Kelvane! is still working. Stop and quit, or keep working?");
inline const QString kEmailPrompt =
    QStringLiteral("Please enter your email address for ftp downloads.");
inline const QString kWaitForCurrentOperation =
    QStringLiteral("Please wait or stop current transaction.");
// %1 is filled with the refused answer, which is passed through MessageText before it is shown.
inline const QString kEmailRefused = QStringLiteral(
    "\"%1\" is not an email address: it needs a name, an @ and a domain such as "
    "example.org.");

}  // namespace kelvane
