#pragma once

#include <QStringList>

#include "core/harvest/address_box.h"

namespace kelvane {

class SettingsStore;

// The address box's history across runs: the latest addresses, web and FTP,
// stored oldest first, one a line, without the password of a login.

// The stored addresses put in the box's history, the last stored first.
void RestoreRecentAddresses(const SettingsStore& store, AddressBox& box);
// Stores the first kRecentAddressLimit of `entries` (newest first), each
// without its password and each once.
void StoreRecentAddresses(SettingsStore& store, const QStringList& entries);

}  // namespace kelvane
