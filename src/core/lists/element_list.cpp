#include "core/lists/element_list.h"

#include <QLocale>

#include "core/address/address_secret.h"
#include "core/address/ftp_credentials.h"
#include "core/lists/element_table.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/status_model.h"

namespace kelvane {

ElementList::ElementList(RowList& rows, TypeIcons& icons, StatusModel& status)
    : rows_(rows), icons_(icons), status_(status) {}

Element ElementList::At(const RowList& rows, int row) {
  return Element{rows.Text(row), rows.SecondText(row), rows.Size(row)};
}

void ElementList::AddElement(const QString& given_address, const QString& type_text,
                             ElementOrigin origin) {
  // A page's links keep the login of the page's own address: the row keeps
  // its user, the memory its password.
  const QString address = AddressWithoutPassword(given_address);
  if (address.size() != given_address.size() && logins_) logins_->RememberLoginOf(given_address);
  // A page's addresses name the same file in any letter case as a browser
  // would find it; an FTP listing names two files that differ in case alone.
  const auto sameness =
      origin == ElementOrigin::Crawl ? RowList::Sameness::kExact : RowList::Sameness::kCaseBlind;
  rows_.AppendNew(
      address, type_text,
      [this, &type_text, origin] {
        // The icon lookup wants the dot that a crawled row's type lacks.
        return icons_.GetTypeIcon(origin == ElementOrigin::Crawl ? '.' + type_text : type_text);
      },
      sameness);
}

void ElementList::UpdateCountHeader() {
  const bool filtered = shown_ && shown_->Filtered();
  status_.SetHeaderText(StatusModel::Header::Elements,
                        CountHeaderText(rows_.Count(), filtered ? shown_->ShownCount() : 0,
                                        filtered));
}

QString ElementList::CountHeaderText(int total, int shown, bool filtered) {
  if (!filtered) return QStringLiteral("  Elements (%1)").arg(total);
  const QLocale counts(QLocale::English, QLocale::UnitedStates);
  return QStringLiteral("  Elements (%1 of %2)").arg(counts.toString(shown), counts.toString(total));
}

}  // namespace kelvane
