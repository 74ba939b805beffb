#pragma once

#include <QString>

namespace kelvane {

// The address with the password of its login removed:
// "ftp://user:pw@host/" becomes "ftp://user@host/" (also without the scheme,
// "user:pw@host/"). Other addresses (an e-mail link among them) are unchanged.
QString AddressWithoutPassword(const QString& address);

// A text (a status line, a message, a reason) with the password of every
// address in it removed as AddressWithoutPassword does: each "scheme://"
// begins one, whose login ends at the last "@" before the next "/" or blank.
QString TextWithoutPasswords(const QString& text);

}  // namespace kelvane
