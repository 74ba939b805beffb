#include "core/retrieval/retrieval_texts.h"

#include "core/address/address_kind.h"
#include "core/net/ftp_item.h"

namespace kelvane {
namespace {

// The status line for an FTP row that failed, or that ReadFtpItem refused, with `problem`.
QString FtpFailureText(const QString& problem) {
  return problem == kInvalidUrl ? problem : kErrorRetrievingFtpFile + problem;
}

}  // namespace

QString WebFailureText(const QString& address, const QString& reason) {
  QString text = kErrorRetrievingFtpFile + address;
  if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + u')';
  return text;
}

QString RetrievalFailureText(const QString& address, const QString& reason) {
  switch (Classify(address)) {
    case AddressKind::Web:
    case AddressKind::Mail:
      return WebFailureText(address, reason);
    case AddressKind::Ftp:
      return FtpFailureText(reason);
    case AddressKind::LocalFile:
      return kErrorRetrievingFtpFile + LocalFilePath(address) + QStringLiteral(" (") + reason +
             u')';
    case AddressKind::Unknown:
      break;
  }
  return kCannotRetrieve + address;
}

}  // namespace kelvane
