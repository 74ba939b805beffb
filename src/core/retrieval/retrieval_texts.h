#pragma once

#include <QLatin1String>
#include <QString>

#include "core/retrieval/batch_counts.h"

namespace kelvane {

// What the retrieval shows the user.
inline constexpr QLatin1String kDownloadingFile("Downloading File...");
inline constexpr QLatin1String kRetrievingFile("Retrieving File: ");
inline constexpr QLatin1String kErrorRetrievingFile("Error retrieving file: ");
inline constexpr QLatin1String kDone("Done");
inline constexpr QLatin1String kBatchFailedKept(" (failed rows stay selected; last: ");
inline constexpr QLatin1String kCannotRetrieve("Cannot retrieve this kind of address: ");
inline constexpr QLatin1String kConnectingViaFtp("Connecting via FTP: ");
inline constexpr QLatin1String kLoggingIn("Logging in to FTP Site");
// "Resumed at 10.0 MiB": a retrieval continued the file an earlier one left.
inline constexpr QLatin1String kResumedAt("Resumed at ");
// "Trying again in 2 s: HTTP 503 Service Unavailable": a failed try is made again.
inline const QString kTryingAgainIn = QStringLiteral("Trying again in %1 s: %2");
// "a.gif: already stored, skipped": the stored file is the server's copy.
inline constexpr QLatin1String kSkippedStored(": already stored, skipped");
inline constexpr QLatin1String kConnectedRetrieving("Connected, Retrieving File (%");
inline constexpr QLatin1String kFilesDownloaded("  Files Downloaded (");
inline constexpr QLatin1String kManualPrompt("Input File to Retrieve via HTTP");
inline constexpr QLatin1String kManualTitle("HTTP GET");
inline constexpr QLatin1String kDeleteAll("Delete all selected files?");
inline constexpr QLatin1String kDeleteOne("Delete ");
inline constexpr QLatin1String kDeleteOneEnd(" ?");
inline constexpr QLatin1String kUnableToDelete("Unable to delete file: ");
inline constexpr QLatin1String kPreviewCaption("Preview");

inline QString FilesDownloadedHeader(int count) {
  return kFilesDownloaded + QString::number(count) + u')';
}

// "12 retrieved (2 resumed), 30 skipped, 1 failed": the resumed and the
// skipped are named only when there are any.
QString BatchSummaryText(const BatchCounts& counts);
// A batch that ended more than one item, or skipped one, is summed up; one
// item alone says "Done" or why it failed.
bool BatchSummaryWanted(const BatchCounts& counts);

// The status line for an item that failed with `reason`: "Error retrieving
// file: reason" for a web, FTP or local item alike ("Invalid URL." alone for
// an FTP address that is not one), or the refusal of an address this program
// cannot fetch.
QString RetrievalFailureText(const QString& address, const QString& reason);

}  // namespace kelvane
