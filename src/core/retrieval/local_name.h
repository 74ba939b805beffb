#pragma once

#include <QString>
#include <functional>

namespace kelvane {

using NameExists = std::function<bool(const QString& name)>;

// The name a retrieved file gets in the destination: the text after the last
// "/" or "\" of the address, query and all. A name that would not be a plain
// file of the destination (empty, "." or "..") becomes "index.html", and a NUL
// character becomes "_".
QString LocalName(const QString& address);

// The next name to try when a name is taken: "_copy1" goes before the last
// "." (or at the front), and an existing "_copyN" counts up:
// "pic.gif" -> "pic_copy1.gif" -> "pic_copy2.gif".
QString NextCopyName(const QString& name);

// LocalName of the address, moved on with NextCopyName while it exists.
QString UniqueLocalName(const QString& address, const NameExists& exists);

}  // namespace kelvane
