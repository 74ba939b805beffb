/*
 * Fixed texts the harvest shows in its status line and prompts; some hold %1 or %2 places filled
 * with QString::arg.
 */
#pragma once

#include <QString>

namespace kelvane {

inline const QString kEnterWebAddress = QStringLiteral("Please enter Web Address.");
inline const QString kFtpNeedsElementsOnly = QStringLiteral(
    "Cannot access this feature with browser window on.  Please turn only elements window on.");
inline const QString kFtpBrowserOffKey = QStringLiteral(
    "  F6 switches the browser off (with the browser alone, F7 shows the elements first).");
inline const QString kConnectingTo = QStringLiteral("Connecting to ");
inline const QString kConnected = QStringLiteral("Connected.");
inline const QString kCancelled = QStringLiteral("Cancelled");
inline const QString kDone = QStringLiteral("Done");
inline const QString kLookingFor = QStringLiteral("Looking for ");
// %1 takes the page's address and %2 the reason the fetch failed, as in "Cannot read a.html:
// reason".
inline const QString kCannotReadPage = QStringLiteral("Cannot read %1: %2");
// %1 takes the page limit in MiB: a limit of 4 reads "Page larger than 4 MiB: not scanned".
inline const QString kPageTooLarge = QStringLiteral("Page larger than %1 MiB: not scanned");
inline const QString kNotAnAddress = QStringLiteral("Not a complete address: %1");
inline const QString kNotWebOrFtp = QStringLiteral("Not a web or FTP address: %1");
inline const QString kNoAnswer = QStringLiteral("No answer from %1 within %2 seconds.");

}  // namespace kelvane
