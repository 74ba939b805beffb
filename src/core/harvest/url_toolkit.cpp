#include "core/harvest/url_toolkit.h"

#include <array>

#include "core/harvest/text_search.h"

namespace kelvane {

namespace {

constexpr std::array<QStringView, 2> kWebSchemes = {u"http://", u"https://"};

QString DropLeadingQuoting(const QString& text) {
  qsizetype start = 0;
  while (start < text.size() &&
         (text[start] == u'"' || text[start] == u' ' || text[start] == u'\'')) {
    ++start;
  }
  return text.mid(start);
}

// A scheme found anywhere after the first character starts the real address.
QString FromEmbeddedScheme(const QString& text, QStringView scheme) {
  const qsizetype at = IndexOfFolded(text, scheme);
  return at > 0 ? text.mid(at) : text;
}

// Redirect wrappers carry their target as a parameter: repeatedly dropping
// everything before the first embedded scheme ends at the last one, so the
// text is taken from the last occurrence at the second character or later.
QString FromLastEmbedded(const QString& text, std::initializer_list<QStringView> schemes) {
  qsizetype last = -1;
  for (qsizetype i = 1; i < text.size(); ++i) {
    const QStringView rest = QStringView(text).mid(i);
    for (QStringView scheme : schemes) {
      if (StartsWithFolded(rest, scheme)) last = i;
    }
  }
  return last > 0 ? text.mid(last) : text;
}

QString UnwrapClickThrough(const QString& text) {
  if (!text.contains(ClickThroughHost)) return text;
  const qsizetype marker = text.indexOf(u"fcg?url=http://");
  const qsizetype start = marker >= 0 ? marker + 8 : 7;
  return CutAt(text.mid(start), u"&");
}

}  // namespace

QString CleanUrl(const QString& raw) {
  QString text = DecodePercent(raw);
  text = ReplaceAll(text, u":80/", u"/");
  text = ReplaceAll(text, u"&amp;", u"&");
  text = CutAt(text, u"+");
  text = CutAt(CutAt(text, u">"), u"}");
  text = DropLeadingQuoting(text);
  text.removeIf([](QChar c) { return c == u'\n' || c == u'\v' || c == u'\r'; });
  text = CutAt(CutAt(text, u"'"), u"\"");
  for (QStringView marker : {u">", u"<", u"#", u" "}) text = CutAt(text, marker);
  for (QStringView scheme : {u"MMS://", u"PNM://", u"RTSP://"}) {
    text = FromEmbeddedScheme(text, scheme);
  }
  for (QStringView scheme : kWebSchemes) {
    const QString s = scheme.toString();
    text = ReplaceAll(text, QString(s + s), s, Qt::CaseInsensitive);
    text = ReplaceAll(text, QString(s + u':'), s, Qt::CaseInsensitive);
    text = ReplaceAll(text, QString(s + u'.'), s, Qt::CaseInsensitive);
  }
  text = FromLastEmbedded(text, {u"http://", u"https://"});
  text = FromLastEmbedded(text, {u"ftp://"});
  text = CutAt(text, u"&Rating=");
  text = UnwrapClickThrough(text);
  if (text.contains(u"http://?") || text.contains(u"https://?")) return {};
  return text;
}

}  // namespace kelvane
