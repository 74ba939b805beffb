#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include "core/text/case_blind_text.h"

namespace kelvane {

// The small icon of a file type that the elements list shows at the left of
// each row. The lookup order is decided here; where the icons come from (the
// desktop's MIME database and icon theme) is the platform's part.
//
// Each slot is a picture that keeps what was drawn on it last: a type with no
// icon of its own, and none for ".htm" either, takes the icon of the element
// listed before it (a null icon before the first).
class TypeIcons {
 public:
  virtual ~TypeIcons() = default;

  // The name of an icon the platform can draw for the type (".gif", ".TXT",
  // ".MAIL"), or the empty text.
  virtual QString GetDefaultIcon(const QString& type) = 0;
  // The icon of that name, a null icon when there is none.
  virtual QIcon ExtractTypeIcon(const QString& icon_name) = 0;

  // The type's icon, else that of ".htm", else what the slot shows already.
  // Results are kept per type, letters compared without regard to case, as
  // the harvest asks once per listed element.
  QIcon GetTypeIcon(const QString& type, int slot = 0);

  // Forgets the kept results and the slots' pictures.
  void ClearCache();

 private:
  QIcon LookUp(const QString& type);

  // A null icon: neither the type nor ".htm" has one.
  QHash<CaseBlindKey, QIcon> by_type_;
  QHash<int, QIcon> slots_;
};

}  // namespace kelvane
