#pragma once

#include <QString>
#include <functional>

namespace kelvane {

using NameExists = std::function<bool(const QString& name)>;

// The name a retrieved file gets in the destination: the text after the last
// "/" or "\" of the address's path (the query is no part of the name). A name
// that would not be a plain file of the destination (empty, "." or "..")
// becomes "index.html", and a NUL character becomes "_". An e-mail link is
// named by its address: "mailto:joe@example.org?subject=x" gives
// "joe@example.org.txt".
QString LocalName(const QString& address);

// The next name to try when a name is taken: "_copy1" goes before the last
// "." (at the end when the name has no extension), and an existing "_copyN"
// counts up: "pic.gif" -> "pic_copy1.gif" -> "pic_copy2.gif", "readme" ->
// "readme_copy1" -> "readme_copy2".
QString NextCopyName(const QString& name);

// LocalName of the address, moved on with NextCopyName while it exists.
QString UniqueLocalName(const QString& address, const NameExists& exists);

}  // namespace kelvane
