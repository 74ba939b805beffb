/*
 * Keeps the address box's history in one setting as newline-joined text, oldest first. Storing
 * trims, drops passwords, empties and repeats, and keeps the newest kRecentAddressLimit. Restoring
 * feeds the last stored lines back to the box in stored order.
 */
#include "core/harvest/recent_addresses.h"

#include "core/address/address_secret.h"
#include "core/harvest/address_box.h"
#include "core/run/settings_keys.h"
#include "core/run/settings_store.h"

namespace kelvane {
namespace {

// One address a line: an address typed with a line break is no address.
constexpr QChar kSeparator = u'\n';

}  // namespace

void RestoreRecentAddresses(const SettingsStore& store, AddressBox& box) {
  const QStringList stored =
      store.Read(kKeyRecentAddresses, QString()).split(kSeparator, Qt::SkipEmptyParts);
  // Only the last kRecentAddressLimit lines are restored: with a limit of 10 and 12 stored, the
  // first 2 are skipped.
  for (const QString& address : stored.mid(qMax(0, int(stored.size()) - kRecentAddressLimit)))
    box.AddToHistory(address.trimmed());
}

void StoreRecentAddresses(SettingsStore& store, const QStringList& entries) {
  QStringList kept;
  for (const QString& entry : entries) {
    if (kept.size() == kRecentAddressLimit) break;
    const QString address = AddressWithoutPassword(entry.trimmed());
    if (address.isEmpty() || address.contains(kSeparator) || kept.contains(address)) continue;
    // Prepending turns the newest-first entries into the oldest-first stored order.
    kept.prepend(address);
  }
  store.Write(kKeyRecentAddresses, kept.join(kSeparator));
}

}  // namespace kelvane
