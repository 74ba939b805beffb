/*
 * Builds the status texts for retrieval results: a failure line chosen by the kind of address,
 * whether a batch is summed up, and the summary itself.
 */
#include "core/retrieval/retrieval_texts.h"

#include "core/address/address_kind.h"
#include "core/net/ftp_item.h"

namespace kelvane {

// An unknown kind breaks out of the switch and names the address. An FTP reason equal to
// kInvalidUrl is returned alone, and every other FTP reason falls through to the shared prefix.
QString RetrievalFailureText(const QString& address, const QString& reason) {
  switch (Classify(address)) {
    case AddressKind::Ftp:
      // ReadFtpItem's refusal says all by itself.
      if (reason == kInvalidUrl) return reason;
      [[fallthrough]];
    case AddressKind::Web:
    case AddressKind::Mail:
    case AddressKind::LocalFile:
      return kErrorRetrievingFile + reason;
    case AddressKind::Unknown:
      break;
  }
  return kCannotRetrieve + address;
}

// One retrieved item alone gives false; one skipped alone, or any two endings, gives true.
bool BatchSummaryWanted(const BatchCounts& counts) {
  return counts.retrieved + counts.skipped + counts.failed > 1 || counts.skipped > 0;
}

// For example, 3 retrieved with nothing else gives "3 retrieved, 0 failed".
QString BatchSummaryText(const BatchCounts& counts) {
  QString text = QString::number(counts.retrieved) + QStringLiteral(" retrieved");
  if (counts.resumed > 0) text += QStringLiteral(" (%1 resumed)").arg(counts.resumed);
  if (counts.skipped > 0) text += QStringLiteral(", %1 skipped").arg(counts.skipped);
  return text + QStringLiteral(", %1 failed").arg(counts.failed);
}

}  // namespace kelvane
