#pragma once

#include <QString>

namespace kelvane {

// The address with the password of its login removed:
// "ftp://user:pw@host/" becomes "ftp://user@host/". Other addresses are unchanged.
QString AddressWithoutPassword(const QString& address);

}  // namespace kelvane
