#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane {

// The file name a Content-Disposition header value suggests, as the server
// wrote it (it may still hold "/", ".." or control characters: the stored name
// is made from it by NameFromServer). A `filename*` (charset UTF-8 or
// ISO-8859-1, percent-encoded) wins over a `filename`; a plain `filename` is
// read as UTF-8 when it is valid UTF-8, else as Latin-1. Empty when the value
// names no file, or only in a form that cannot be read (bad percent escapes,
// an unknown charset, an unterminated quote).
QString ContentDispositionName(const QByteArray& value);

}  // namespace kelvane
