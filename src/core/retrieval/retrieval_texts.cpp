#include "core/retrieval/retrieval_texts.h"

#include "core/address/address_kind.h"
#include "core/net/ftp_item.h"

namespace kelvane {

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

}  // namespace kelvane
