#pragma once

#include <QStringList>

namespace kelvane {

class AddressBox;
class SettingsStore;

// The address box's history across runs: the latest addresses, web and FTP,
// stored without the password of a login.
inline constexpr int kRecentAddressLimit = 20;

// The stored addresses, oldest first, added to the box's history.
void RestoreRecentAddresses(const SettingsStore& store, AddressBox& box);
// Stores the last kRecentAddressLimit of `entries` (oldest first), each
// without its password and each once.
void StoreRecentAddresses(SettingsStore& store, const QStringList& entries);

}  // namespace kelvane
