#pragma once

#include <QString>
#include <functional>

namespace kelvane {

using NameExists = std::function<bool(const QString& name)>;

// The name a retrieved file gets in the destination: the text after the last
// "/" or "\" of the address's path (neither the query nor the fragment is part
// of the name; an FTP address has neither, and only "/" parts its path), with
// its percent escapes decoded as UTF-8: "na%20me%20%C3%BC.txt" gives
// "na me ü.txt". An escape that would give "/", NUL or a control character
// stays as it is (an FTP name's control characters become "_"), and so do
// bytes that are not UTF-8. A raw control character becomes "_". A name that
// would not be a plain file of the destination (empty, "." or "..") becomes
// "index.html". An e-mail link is named by its address, its "/", "\", ":"
// and control characters as "_": "mailto:joe@example.org?subject=x" gives
// "joe@example.org.txt".
QString LocalName(const QString& address);

// The stored name a server suggests for its file (Content-Disposition): its
// last path element after "/" or "\", blanks at either end trimmed, a
// control character as "_". Empty when nothing usable is left ("", "." or
// ".."): the address then names the file.
QString NameFromServer(const QString& suggested);

// The folders a file of `address` is stored in when the site's folders are
// kept: "HOST/" or "HOST_PORT/" (a port other than the scheme's own), then
// the folders of the address's path, each named as LocalName names a file
// (escapes decoded, control characters and a decoded "/" never part of a
// name) and cut as FitFileName cuts one, ending with "/". Empty, "." and ".."
// levels (spelt with escapes too) are left out, so the result never climbs
// out and never starts with "/". Empty for an address without a host (a local
// file, an e-mail link).
QString SiteFolder(const QString& address);

// The next name to try when a name is taken: "_copy1" goes before the last
// "." (at the end when the name has no extension), and an existing "_copyN"
// counts up: "pic.gif" -> "pic_copy1.gif" -> "pic_copy2.gif", "readme" ->
// "readme_copy1" -> "readme_copy2".
QString NextCopyName(const QString& name);

// The longest file name, in bytes, that Linux file systems take.
inline constexpr qsizetype kLongestFileNameBytes = 255;

// `name` cut to kLongestFileNameBytes of UTF-8, between characters, keeping
// its end: the extension and a "_copyN" before it go on, so the copy rules
// work on a cut name as on any other. A name that fits comes back as it is.
QString FitFileName(const QString& name);

// The name a file named `final_name` is written under until it is complete,
// for the `attempt`-th try (0, 1, ...: "NAME.part", "NAME.part1", ...) of a
// free one. When that name, or its record's beside it ("NAME.part.meta"),
// would be longer than a name may be, it is ".kelvane-HASH.part", HASH made
// from the final name alone: the next run finds the same staged file again.
QString StagingName(const QString& final_name, int attempt);

// LocalName of the address, fitted (FitFileName), moved on with
// NextCopyName while it exists.
QString UniqueLocalName(const QString& address, const NameExists& exists);

}  // namespace kelvane
