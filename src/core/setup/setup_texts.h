/*
 * Fixed user-visible strings of the Setup dialog: its caption, buttons, tab titles, each page's
 * help text and labels, and the messages it shows. Most are compile-time QLatin1String values, and
 * the one message with a %1 placeholder is a QString.
 */
#pragma once

#include <QLatin1String>
#include <QString>

namespace kelvane::setup_texts {

// The Setup dialog's own texts, exactly as the user sees them.
inline constexpr QLatin1String kCaption("Kelvane! Setup");
// The ampersand marks O as the button's keyboard mnemonic in Qt and is not shown as a character.
inline constexpr QLatin1String kOk("&OK");
inline constexpr QLatin1String kCancel("Cancel");

// Tab titles; the proxy tab's title also names the e-mail field, which the layout places on the
// same page.
inline constexpr QLatin1String kTabDirectory("Save Directory");
inline constexpr QLatin1String kTabFileTypes("File Types");
inline constexpr QLatin1String kTabProxy("Proxy Settings / Email Address");
inline constexpr QLatin1String kTabGeneral("General");

inline constexpr QLatin1String kDirectoryHelp(
    "Please choose the destination directory where your downloaded files are to be saved.");
inline constexpr QLatin1String kNewDir("Create Directory");
// Prompt and title of the box that asks for a new directory's name, followed by the messages for a
// create or a remove that failed.
inline constexpr QLatin1String kNewDirPrompt("Enter directory name:");
inline constexpr QLatin1String kNewDirTitle("Create directory");
inline constexpr QLatin1String kNewDirFailed("Could not create directory.");
inline constexpr QLatin1String kRemoveDirFailed("Could not remove directory.");
// OK could not write the file types; %1 is the catalogue's path.
inline const QString kCatalogueSaveFailed =
    QStringLiteral("Could not save the file types to %1.");

inline constexpr QLatin1String kFileTypesHelp(
    "Please choose which filetypes you would like listed in Kelvane! results.");
inline constexpr QLatin1String kNew("New");
inline constexpr QLatin1String kSave("Save");
inline constexpr QLatin1String kDelete("Delete");
inline constexpr QLatin1String kNone("None");
inline constexpr QLatin1String kAll("All");

// Adjacent string literals join into one text with no space added, so the first part must end with
// one.
inline constexpr QLatin1String kProxyHelp(
    "If your Internet connection requires a firewall/proxy, please enter that information here "
    "so that you may access the Internet with Kelvane!");
inline constexpr QLatin1String kAddress("Address");
inline constexpr QLatin1String kPort("Port");
inline constexpr QLatin1String kEmailAddress("Email Address");
inline constexpr QLatin1String kExtraCertificates("Extra trusted certificates (file)");
inline constexpr QLatin1String kFtpEncryption("FTP encryption");
inline constexpr QLatin1String kForgetLogins("Forget cookies and logins");
// The choices of "FTP encryption", in the order of FtpEncryption.
inline constexpr QLatin1String kFtpWhenOffered("When offered");
// Reordering these three without also reordering FtpEncryption would show one choice's text for
// another.
inline constexpr QLatin1String kFtpRequire("Require");
inline constexpr QLatin1String kFtpNever("Never");
inline constexpr QLatin1String kRestartForProxy(
    "Please restart application after setting proxy information.");

inline constexpr QLatin1String kChooseFont("Choose Display Font");
inline constexpr QLatin1String kChooseSize("Choose Size");
inline constexpr QLatin1String kShowSizes("Show Page Sizes (k)");
inline constexpr QLatin1String kTray("Minimize to System Tray");
inline constexpr QLatin1String kConnectionsPerServer("Connections per server");
inline constexpr QLatin1String kKeepSiteFolders("Keep the site's folders");
inline constexpr QLatin1String kRetries("Retries");
inline constexpr QLatin1String kWhenFileExists("When the file already exists");
// The choices of kWhenFileExists, in the order of ExistingFiles.
inline constexpr QLatin1String kExistingKeepBoth("Keep both");
// Like the FTP choices, these two follow kExistingKeepBoth in ExistingFiles order, so moving one
// alone mismatches the setting shown.
inline constexpr QLatin1String kExistingSkip("Skip it when it is the server's copy");
inline constexpr QLatin1String kExistingNewer("Replace it when the server's copy is newer");

}  // namespace kelvane::setup_texts
