#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

namespace kelvane {

// Decodes a fetched document: by its byte-order mark (UTF-8, UTF-16BE or
// UTF-16LE, the mark itself dropped), else by the charset of the Content-Type header, else by
// the charset that the page's own meta tag declares within its first kilobyte (labels read as
// browsers read them: LabelDecoder::ForPage), else as UTF-8; as Latin-1 when the bytes are not valid
// UTF-8 and nothing usable was declared.
QString DecodeDocument(const QByteArray& body, const QByteArray& content_type);
// The same for a document that arrived in pieces, which are consumed: they are
// decoded in place, with no joined copy of the bytes.
QString DecodeDocument(QByteArrayList* pieces, const QByteArray& content_type);

// The charset parameter of a Content-Type value, lower-cased; empty when none.
QByteArray CharsetFromContentType(const QByteArray& content_type);

}  // namespace kelvane
