#include "core/lists/element_list.h"

#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/status_model.h"

namespace kelvane {

ElementList::ElementList(RowList& rows, TypeIcons& icons, StatusModel& status)
    : rows_(rows), icons_(icons), status_(status) {}

void ElementList::AddElement(const QString& address, const QString& type_text,
                             ElementOrigin origin) {
  rows_.AppendNew(address, type_text, [this, &type_text, origin] {
    // The icon lookup wants the dot that a crawled row's type lacks.
    return QVariant(
        icons_.GetTypeIcon(origin == ElementOrigin::Crawl ? '.' + type_text : type_text));
  });
}

void ElementList::UpdateCountHeader() {
  status_.SetHeaderText(StatusModel::Header::Elements,
                        QStringLiteral("  Elements (%1)").arg(rows_.Count()));
}

}  // namespace kelvane
