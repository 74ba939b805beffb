#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "core/text/case_blind_text.h"

namespace kelvane {

// The small icon of a file type that the elements list shows at the left of
// each row. The lookup order is decided here; where the icons come from (the
// desktop's MIME database and icon theme) is the platform's part.
//
// Each slot is a picture that keeps what was drawn on it last: a type with no
// icon of its own, and none for ".htm" either, takes the icon of the element
// listed before it (no icon before the first).
class TypeIcons {
 public:
  virtual ~TypeIcons() = default;

  // The name of an icon the platform can draw for the type (".gif", ".TXT",
  // ".MAIL"), or the empty text.
  virtual QString GetDefaultIcon(const QString& type) = 0;
  // The icon of that name as the list shows it (a QIcon), or an invalid
  // value when there is none. Core holds it without drawing it.
  virtual QVariant ExtractTypeIcon(const QString& icon_name) = 0;

  // The type's icon, else that of ".htm", else what the slot shows already.
  // Results are kept per type, letters compared without regard to case, as
  // the harvest asks once per listed element.
  QVariant GetTypeIcon(const QString& type, int slot = 0);

  // Forgets the kept results and the slots' pictures.
  void ClearCache();

 private:
  QVariant LookUp(const QString& type);

  // An invalid value: neither the type nor ".htm" has one.
  QHash<CaseBlindKey, QVariant> by_type_;
  QHash<int, QVariant> slots_;
};

// Rows printed as text, or counted by a test, carry no icons.
class NoTypeIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return QString(); }
  QVariant ExtractTypeIcon(const QString&) override { return QVariant(); }
};

}  // namespace kelvane
