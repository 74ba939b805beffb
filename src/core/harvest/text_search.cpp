#include "core/harvest/text_search.h"

namespace kelvane {

namespace {

bool MatchesFoldedAt(QStringView text, qsizetype at, QStringView needle) {
  for (qsizetype k = 0; k < needle.size(); ++k) {
    if (FoldAscii(text[at + k].unicode()) != FoldAscii(needle[k].unicode())) return false;
  }
  return true;
}

}  // namespace

bool StartsWithFolded(QStringView text, QStringView prefix) {
  return text.size() >= prefix.size() && MatchesFoldedAt(text, 0, prefix);
}

qsizetype IndexOfFolded(QStringView text, QStringView needle, qsizetype from) {
  if (needle.isEmpty()) return from <= text.size() ? from : -1;
  const qsizetype last = text.size() - needle.size();
  const char16_t first = FoldAscii(needle[0].unicode());
  for (qsizetype i = from; i <= last; ++i) {
    if (FoldAscii(text[i].unicode()) == first && MatchesFoldedAt(text, i, needle)) return i;
  }
  return -1;
}

QString ReplaceAll(QStringView text, QStringView before, QStringView after,
                   Qt::CaseSensitivity cs) {
  if (before.isEmpty()) return text.toString();
  auto find = [&](qsizetype from) {
    return cs == Qt::CaseSensitive ? text.indexOf(before, from) : IndexOfFolded(text, before, from);
  };
  qsizetype hit = find(0);
  if (hit < 0) return text.toString();
  QString out;
  out.reserve(text.size());
  qsizetype done = 0;
  while (hit >= 0) {
    out.append(text.mid(done, hit - done));
    out.append(after);
    done = hit + before.size();
    hit = find(done);
  }
  out.append(text.mid(done));
  return out;
}

QString CutAt(const QString& text, QStringView marker) {
  const qsizetype at = text.indexOf(marker);
  return at < 0 ? text : text.left(at);
}

}  // namespace kelvane
