/*
 * Keeps the address box's text and its recent-address history, a string list model. While it holds
 * addresses, its last row is the Clear recent entry. SetEntries is the only shown path that
 * changes the model. It flags the change so that SetText ignores whatever a view pushes back
 * meanwhile, then emits the text again for the view to restore.
 */
#include "core/harvest/address_box.h"

#include <QScopedValueRollback>

#include "core/address/address_secret.h"
#include "core/text/text_search.h"

namespace kelvane {

void AddressBox::SetText(const QString& text) {
  if (changing_history_ || text == text_) return;
  text_ = text;
  emit TextChanged(text_);
}

QStringList AddressBox::Entries() const {
  QStringList entries = history_.stringList();
  if (!entries.isEmpty()) entries.removeLast();  // "Clear recent"
  return entries;
}

bool AddressBox::IsClearEntry(int row) const {
  // With no rows, rowCount() - 1 is -1, so no row is ever the clear entry.
  return row >= 0 && row == history_.rowCount() - 1;
}

void AddressBox::AddToHistory(const QString& given_address) {
  // The recent addresses show a login as "user@host": its password stays with the connection.
  const QString address = AddressWithoutPassword(given_address).trimmed();
  if (address.isEmpty()) return;
  QStringList entries = Entries();
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (entries.at(i).compare(address, Qt::CaseInsensitive) == 0) {
      // A case-insensitive match moves to the front and keeps its stored spelling, not the new
      // one.
      entries.move(i, 0);
      return SetEntries(entries);
    }
  }
  // Looks for the new address inside each entry: with "ftp.a.org/pub" stored, "ftp.a.org" is not
  // added.
  for (const QString& entry : entries)
    if (IndexOfFolded(entry, address) >= 0) return;
  entries.prepend(address);
  // The oldest falls off: a 21st address leaves 20.
  SetEntries(entries.mid(0, kRecentAddressLimit));
}

void AddressBox::ClearHistory() { SetEntries({}); }

void AddressBox::SetEntries(const QStringList& entries) {
  {
    const QScopedValueRollback holding(changing_history_, true);
    history_.setStringList(entries.isEmpty() ? entries : entries + QStringList{kClearRecent});
  }
  emit TextChanged(text_);
}

}  // namespace kelvane
