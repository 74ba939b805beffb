#pragma once

#include <QString>
#include <QStringView>

namespace kelvane {

// Host of the search-engine click-through redirect whose addresses carry the
// real target after "fcg?url="; CleanUrl unwraps it. Compared exactly.
inline constexpr QStringView ClickThroughHost = u"click.redirect.example";

// Decodes percent escapes pass by pass: each pass takes the escape at the first
// "%" and replaces every occurrence of it, letter case ignored, so "%2541"
// gives "A", and a "%" not followed by one or two hex digits ends all decoding.
// Escapes forming one UTF-8 character decode to it; other escapes of 128 to 255
// decode as Latin-1.
QString DecodePercent(const QString& text);

// Strips quoting, fragments, query noise and redirect wrappers from the raw
// value of an attribute found in a page. The result may be empty.
QString CleanUrl(const QString& raw);

// Makes a cleaned reference absolute against the page address; empty when the
// reference cannot be resolved.
QString ResolveUrl(const QString& reference, const QString& page_address);

}  // namespace kelvane
