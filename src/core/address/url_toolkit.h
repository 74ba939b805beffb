#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace kelvane {

// Host of the search-engine click-through redirect whose addresses carry the
// real target after "fcg?url="; CleanUrl unwraps it. Compared exactly.
inline constexpr QStringView ClickThroughHost = u"click.redirect.example";

// Strips quoting, fragments, query noise and redirect wrappers from the raw
// value of an attribute found in a page. The result may be empty.
QString CleanUrl(const QString& raw);

// Makes a cleaned reference absolute against the page address; empty when the
// reference cannot be resolved. An e-mail link ("mailto:") names no place on
// the page's server and is left as it stands. Control characters in the result
// are percent-encoded, so none reaches a list row or a printed line.
QString ResolveUrl(const QString& reference, const QString& page_address);

// Whether the address is an e-mail link: it starts with "mailto:", letter case ignored.
bool IsMailtoAddress(QStringView address);

// The address up to its first "?": the path, which names the file; the query
// only tells the server what to make of it.
QStringView AddressPath(QStringView address);

// The address with its control characters (C0, DEL and C1) percent-encoded as
// UTF-8 bytes; an address without one comes back as it is, uncopied.
QString EscapeControlCharacters(const QString& address);

// The type of an element address, read from its path ("x.jpg?w=300" has the
// type ".jpg"), adjusting the address (a trailing "." is dropped); nullopt when
// the path has no "." and so no type at all; empty for a host or a directory;
// ".MAIL" for an e-mail link.
std::optional<QString> ElementType(QString& address);

}  // namespace kelvane
