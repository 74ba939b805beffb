#pragma once

#include <QLatin1String>

namespace kelvane {

// The keys of the settings store (application "Kelvane!", section "Settings")
// and the texts they read as when absent. A default that depends on the screen
// or on the elements list's font is worked out by its reader; the numbers it
// needs are here.

// Main window geometry, twips: the frame's top-left and the window's own size.
// Without all four, the window is placed as on a first start.
inline constexpr QLatin1String kKeyWidth("Width");
inline constexpr QLatin1String kKeyHeight("Height");
inline constexpr QLatin1String kKeyTop("Top");
inline constexpr QLatin1String kKeyLeft("Left");
// Whether the window was maximised; the four above keep its normal geometry.
inline constexpr QLatin1String kKeyMaximized("Maximized");
inline constexpr QLatin1String kDefaultMaximized("False");

// Main window state.
inline constexpr QLatin1String kKeyAddress("IP");
// The address box's latest addresses, one a line, without passwords.
inline constexpr QLatin1String kKeyRecentAddresses("RecentAddresses");
// The first start shows an empty box, ready for the user's own address.
inline constexpr QLatin1String kDefaultAddress("");
inline constexpr QLatin1String kKeyViewMode("EnableBrowser");
inline constexpr QLatin1String kDefaultViewMode("3");
inline constexpr QLatin1String kKeyPreview("Preview");
inline constexpr QLatin1String kDefaultPreview("1");
// Default: the elements list's current font name and size.
inline constexpr QLatin1String kKeyFont("Font");
inline constexpr QLatin1String kKeyFontSize("FontSize");
inline constexpr QLatin1String kKeyTray("Tray");
inline constexpr QLatin1String kDefaultTray("0");
// The transfer queue pane: "True" when shown; its splitter's left edge, twips
// (empty or negative: the default place); the widths of its columns but the
// last, which fills the rest, pixels separated by commas.
inline constexpr QLatin1String kKeyQueueShown("QueueShown");
inline constexpr QLatin1String kDefaultQueueShown("False");
inline constexpr QLatin1String kKeyQueueSplitter("QueueSplitter");
inline constexpr QLatin1String kDefaultQueueSplitter("-1");
inline constexpr QLatin1String kKeyQueueColumns("QueueColumns");
inline constexpr QLatin1String kDefaultQueueColumns("");
// "1" once the quick help has been shown.
inline constexpr QLatin1String kKeyQuickHelpShown("QHShow");
inline constexpr QLatin1String kDefaultQuickHelpShown("");

// Connection and retrieval.
// Empty at start-up; the Setup dialog's default is the program folder's Download/.
inline constexpr QLatin1String kKeyDestDir("DestDir");
inline constexpr QLatin1String kDefaultDestDir("");
inline constexpr QLatin1String kKeyProxyHost("ProxyHost");
inline constexpr QLatin1String kDefaultProxyHost("");
inline constexpr QLatin1String kKeyProxyPort("ProxyPort");
inline constexpr QLatin1String kDefaultProxyPort("1080");
inline constexpr QLatin1String kKeyEmail("Email");
inline constexpr QLatin1String kDefaultEmail("");
inline constexpr QLatin1String kKeyShowSize("ShowSize");
inline constexpr QLatin1String kDefaultShowSize("0");
// How many connections one server gets at once, 1 to 16.
inline constexpr QLatin1String kKeyConnections("Connections");
inline constexpr QLatin1String kDefaultConnections("4");
inline constexpr int kMostConnections = 16;
// How often a failed retrieval is tried again, 0 (never) to 10.
inline constexpr QLatin1String kKeyRetries("Retries");
inline constexpr QLatin1String kDefaultRetries("3");
inline constexpr int kMostRetries = 10;
// "1": a retrieved file goes under its site's folders (HOST[_PORT]/path/).
inline constexpr QLatin1String kKeySiteFolders("SiteFolders");
inline constexpr QLatin1String kDefaultSiteFolders("0");
// What a retrieval does with a file of the wanted name already stored: "keep"
// both, "skip" the server's copy, or replace it when the server's is "newer".
inline constexpr QLatin1String kKeyExistingFiles("ExistingFiles");
inline constexpr QLatin1String kDefaultExistingFiles("keep");
// The largest page source that is read and scanned, MiB.
inline constexpr QLatin1String kKeyPageLimit("PageLimit");
inline constexpr QLatin1String kDefaultPageLimit("64");
// The most rows one crawl lists; past them it stops.
inline constexpr QLatin1String kKeyMaxRows("MaxRows");
inline constexpr QLatin1String kDefaultMaxRows("5000000");
// A PEM file of certificates trusted besides the system's, for HTTPS and FTPS.
inline constexpr QLatin1String kKeyExtraCertificates("ExtraCertificates");
inline constexpr QLatin1String kDefaultExtraCertificates("");
// Certificates trusted by host and SHA-256 fingerprint, "HOST HEX" a line.
inline constexpr QLatin1String kKeyTrustedCertificates("TrustedCertificates");
inline constexpr QLatin1String kDefaultTrustedCertificates("");
// FTP over TLS: "when-offered", "require" or "never".
inline constexpr QLatin1String kKeyFtpEncryption("FtpEncryption");
inline constexpr QLatin1String kDefaultFtpEncryption("when-offered");

// Large preview window, twips. Default place: centred on the screen.
inline constexpr QLatin1String kKeyPreviewTop("PTop");
inline constexpr QLatin1String kKeyPreviewLeft("PLeft");
// The size without an image to show; with one, the size follows the image.
inline constexpr QLatin1String kKeyPreviewWidth("PWidth");
inline constexpr QLatin1String kDefaultPreviewWidth("5115");
inline constexpr QLatin1String kKeyPreviewHeight("PHeight");
inline constexpr QLatin1String kDefaultPreviewHeight("4395");

// The elements table's columns: widths, order, which are shown and the sort,
// as the header's own state in Base64; empty for the first run's columns.
inline constexpr QLatin1String kKeyElementsColumns("ElementsColumns");

// Find window.
inline constexpr QLatin1String kKeyFindAll("FindAll");
inline constexpr QLatin1String kDefaultFindAll("0");
// Written as the search text changes; nothing needs to read it back.
inline constexpr QLatin1String kKeyLastFind("LastFind");

}  // namespace kelvane
