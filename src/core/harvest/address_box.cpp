#include "core/harvest/address_box.h"

#include "core/address/address_secret.h"
#include "core/text/text_search.h"

namespace kelvane {

void AddressBox::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  emit TextChanged(text_);
}

void AddressBox::AddToHistory(const QString& given_address) {
  // The recent addresses show a login as "user@host": its password stays with the connection.
  const QString address = AddressWithoutPassword(given_address);
  const QStringList entries = history_.stringList();
  for (const QString& entry : entries)
    if (IndexOfFolded(entry, address) >= 0) return;
  const int row = history_.rowCount();
  history_.insertRows(row, 1);
  history_.setData(history_.index(row), address);
}

}  // namespace kelvane
