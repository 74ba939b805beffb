#include "core/text/html_text.h"

#include <algorithm>
#include <vector>

#include "core/text/decode_percent.h"
#include "core/text/entity_table.h"

namespace kelvane {

namespace {

constexpr qsizetype kMaxPlainText = 254;

bool IsNameCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

// Removing the first "<" through the first ">" again and again leaves the text
// before each removed tag untouched and free of both brackets, so one forward
// sweep gives the same result.
QString RemoveMarkup(const QString& text) {
  QString out;
  qsizetype from = 0;
  while (true) {
    const qsizetype open = text.indexOf(u'<', from);
    const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', from);
    if (open < 0 || close < open) break;
    out.append(QStringView(text).mid(from, open - from));
    from = close + 1;
  }
  if (from == 0) return text;
  out.append(QStringView(text).mid(from));
  return out;
}

bool IsFlattened(char16_t c) {
  return c == 1 || c == 8 || c == 9 || c == 27 || c == 10 || c == 13;
}

QString FlattenSpaces(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const QChar shown = IsFlattened(c.unicode()) ? QChar(u' ') : c;
    if (shown == u' ' && out.endsWith(u' ')) continue;
    out.append(shown);
  }
  return out;
}

QString Bounded(QString text) {
  if (text.size() > kMaxPlainText) {
    qsizetype keep = kMaxPlainText;
    if (text[keep - 1].isHighSurrogate()) --keep;  // never half a character
    text.truncate(keep);
  }
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return text.mid(start, end - start);
}

}  // namespace

QString StripTags(const QString& text) { return FinishPlainText(PlainText(text)); }

QString PlainText(const QString& text) {
  return FlattenSpaces(DecodePercent(DecodeEntities(RemoveMarkup(text))));
}

qsizetype AppendPlainSource(QString* plain, QStringView more, qsizetype at_least) {
  qsizetype i = 0;
  for (; i < more.size() && plain->size() < at_least; ++i) {
    const QChar shown = IsFlattened(more[i].unicode()) ? QChar(u' ') : more[i];
    if (shown == u' ' && plain->endsWith(u' ')) continue;
    plain->append(shown);
  }
  return i;
}

QString FinishPlainText(const QString& plain) {
  if (plain.contains(u"-->")) return {};
  return Bounded(plain);
}

// The table is applied row after row, each row replacing every occurrence
// without rescanning what it inserted. One sweep gives the same result because
// a reference ("&", letters and digits, ";") is replaced by the first row of
// its name that runs after the reference came to be. References come to be in
// two ways besides standing in the text: "&amp;" leaves an "&" that meets the
// text after it (when the row of "amp" runs), and "&not;" or "&para;" vanish
// and join what stood around them (when their row runs). Each reference that
// is still being read carries that moment; a reference is decoded when its row
// comes later.
QString DecodeEntities(const QString& text) {
  const qsizetype first_amp = text.indexOf(u'&');
  const qsizetype first_semicolon = text.indexOf(u';');
  if (first_amp < 0 || first_semicolon < 0 || first_amp > first_semicolon) return text;

  const auto table = EntityTable();
  struct Open {
    qsizetype start;  // of its "&" in out
    int since;        // the row after which it came to be; -1 from the start
  };
  std::vector<Open> open;  // each directly follows the one below it
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == u'&') {
      open.push_back({out.size(), -1});
      out.append(c);
    } else if (IsNameCharacter(c)) {
      out.append(c);
    } else if (c == u';' && !open.empty()) {
      const Open reference = open.back();
      const int row = FindEntityRow(QStringView(out).mid(reference.start + 1));
      if (row <= reference.since) {
        out.append(c);
        open.clear();
        continue;
      }
      out.truncate(reference.start);
      open.pop_back();
      const QString& decoded = table[row].text;
      if (decoded.isEmpty()) {
        if (!open.empty()) open.back().since = std::max(open.back().since, row);
      } else if (decoded == u"&") {
        open.push_back({out.size(), row});
        out.append(decoded);
      } else {
        out.append(decoded);
        open.clear();
      }
    } else {
      out.append(c);
      open.clear();
    }
  }
  return out;
}

}  // namespace kelvane
