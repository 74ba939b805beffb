#include "core/address/address_kind.h"

#include <QString>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

TEST(AddressKind, ClassifiesBySchemeInAnyLetterCase) {
  const struct {
    const char16_t* address;
    AddressKind kind;
  } cases[] = {
      {u"http://host/a.gif", AddressKind::Web},
      {u"HTTPS://host/a.gif", AddressKind::Web},
      {u"ftp://host/pub/a.zip", AddressKind::Ftp},
      {u"FTP://user@host/", AddressKind::Ftp},
      {u"ftps://host/pub/a.zip", AddressKind::Ftp},
      {u"FTPES://host/", AddressKind::Ftp},
      {u"ftpx://host/", AddressKind::Unknown},
      {u"file:///home/u/page.html", AddressKind::LocalFile},
      {u"FILE:///tmp/a.html", AddressKind::LocalFile},
      {u"mailto:bob@example.com", AddressKind::Mail},
      {u"MAILTO:bob@example.com", AddressKind::Mail},
      {u"mailtobob", AddressKind::Unknown},
      {u"ftp.host.example", AddressKind::Unknown},
      {u"file://host/share", AddressKind::Unknown},
      {u"about:blank", AddressKind::Unknown},
      {u"hello world", AddressKind::Unknown},
      {u"", AddressKind::Unknown},
  };
  // toStdString gives the address as UTF-8, so the failure message shows it readably.
  for (const auto& c : cases) {
    EXPECT_EQ(Classify(QString::fromUtf16(c.address)), c.kind)
        << QString::fromUtf16(c.address).toStdString();
  }
}

}  // namespace
}  // namespace kelvane
