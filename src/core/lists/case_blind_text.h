#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>

namespace kelvane {

// Texts compared ignoring letter case: every character case-folded on its own
// (simple folding, so no character ever turns into two), which is what
// QString::compare with Qt::CaseInsensitive does. Hashing folds on the fly, so
// neither needs a folded copy of the text.
bool CaseBlindEqual(QStringView a, QStringView b);
size_t CaseBlindHash(QStringView text, size_t seed);

// A hash key that holds the text itself and compares it ignoring case.
struct CaseBlindKey {
  QString text;
};

inline bool operator==(const CaseBlindKey& a, const CaseBlindKey& b) {
  return CaseBlindEqual(a.text, b.text);
}

inline size_t qHash(const CaseBlindKey& key, size_t seed) { return CaseBlindHash(key.text, seed); }

}  // namespace kelvane
