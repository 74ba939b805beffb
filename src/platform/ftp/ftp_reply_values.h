#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace kelvane {

// The port of a reply to EPSV: "229 Entering Extended Passive Mode (|||6446|)".
std::optional<quint16> ParseEpsvPort(const QString& text);
// The port of a reply to PASV: "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)".
// The address it names is not used: the data connection goes to the host of
// the control connection, which also keeps a server from sending us elsewhere.
std::optional<quint16> ParsePasvPort(const QString& text);
// The size of a reply to SIZE ("213 1234"), or the size that a 150 reply
// announces ("150 Opening BINARY mode data connection for x (1234 bytes)."); -1
// when there is none.
qint64 ParseSizeReply(const QString& text);
qint64 ParseAnnouncedSize(const QString& text);

}  // namespace kelvane
