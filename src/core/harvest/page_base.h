#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

// The address a page's references resolve against: the first
// <base href="..."> of the page, resolved against the page's own address, as
// browsers do; the page's address when the page has none, or its href names
// no web, FTP or local address.
QString PageBase(QStringView page, const QString& page_address);

}  // namespace kelvane
