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

// A hash key that holds the text itself and compares it ignoring case. It
// keeps its hash: a growing table hashes every key it holds again, and the
// texts of a million keys are not in the processor's cache, so reading them
// all again would stall the list for up to a second.
struct CaseBlindKey {
  QString text;
  mutable size_t hash = 0;  // 0: not known (a text whose hash is 0 is hashed every time)
  mutable size_t hash_seed = 0;
};

inline bool operator==(const CaseBlindKey& a, const CaseBlindKey& b) {
  return CaseBlindEqual(a.text, b.text);
}

inline size_t qHash(const CaseBlindKey& key, size_t seed) {
  if (key.hash == 0 || key.hash_seed != seed) {
    key.hash = CaseBlindHash(key.text, seed);
    key.hash_seed = seed;
  }
  return key.hash;
}

}  // namespace kelvane
