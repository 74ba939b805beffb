/*
 * Caches each type's icon lookup, letters compared without regard to case, falls back to ".htm",
 * and lets each slot keep its last valid icon.
 */
#include "core/lists/type_icons.h"

namespace kelvane {

QVariant TypeIcons::GetTypeIcon(const QString& type, int slot) {
  const CaseBlindKey key{type};
  auto kept = by_type_.constFind(key);
  if (kept == by_type_.constEnd()) kept = by_type_.insert(key, LookUp(type));
  // An invalid result leaves the slot's earlier icon in place.
  if (kept->isValid()) slots_[slot] = *kept;
  return slots_.value(slot);
}

void TypeIcons::ClearCache() {
  by_type_.clear();
  slots_.clear();
}

QVariant TypeIcons::LookUp(const QString& type) {
  QString name = GetDefaultIcon(type);
  if (name.isEmpty()) name = GetDefaultIcon(QStringLiteral(".htm"));
  if (name.isEmpty()) return QVariant();
  return ExtractTypeIcon(name);
}

}  // namespace kelvane
