#pragma once

#include <QString>

namespace kelvane {

// The key under which a text is found regardless of letter case: every
// character case-folded on its own, so the key has the text's length and two
// texts get the same key exactly when they compare equal ignoring case. A text
// that folding leaves unchanged is returned shared, without a copy.
QString FoldKey(const QString& text);

}  // namespace kelvane
