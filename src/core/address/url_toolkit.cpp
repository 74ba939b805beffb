#include "core/address/url_toolkit.h"

#include <array>

#include "core/text/decode_percent.h"
#include "core/text/text_search.h"

namespace kelvane {

namespace {

// A web scheme doubled, or followed by a stray ":" or ".", stands for itself.
struct WebSchemeRepair {
  QStringView scheme, doubled, colon, dot;
};
constexpr std::array<WebSchemeRepair, 2> kWebSchemeRepairs{{
    {u"http://", u"http://http://", u"http://:", u"http://."},
    {u"https://", u"https://https://", u"https://:", u"https://."},
}};

QStringView DropLeadingQuoting(QStringView text) {
  qsizetype start = 0;
  while (start < text.size() &&
         (text[start] == u'"' || text[start] == u' ' || text[start] == u'\'')) {
    ++start;
  }
  return text.mid(start);
}

bool IsLineBreak(QChar c) { return c == u'\n' || c == u'\v' || c == u'\r'; }

// The part of the text that `kept` shows, without line breaks; the text itself
// when that is all of it and holds none.
QString WithoutLineBreaks(const QString& text, QStringView kept) {
  QString out = kept.size() == text.size() ? text : kept.toString();
  out.removeIf(IsLineBreak);
  return out;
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
    const char16_t c = text[i].unicode() | 0x20;
    for (QStringView scheme : schemes) {
      // The schemes start with a letter: a first character of neither case
      // rules the place out.
      if (c == (scheme[0].unicode() | 0x20) && StartsWithFolded(QStringView(text).mid(i), scheme))
        last = i;
    }
  }
  return last > 0 ? text.mid(last) : text;
}

QString UnwrapClickThrough(const QString& text) {
  if (!ContainsExact(text, ClickThroughHost)) return text;
  const qsizetype marker = IndexOfExact(text, u"fcg?url=http://");
  const qsizetype start = marker >= 0 ? marker + 8 : 7;
  return CutAt(text.mid(start), u"&");
}

}  // namespace

QString CleanUrl(const QString& raw) {
  QString text = DecodePercent(raw);
  text = ReplaceAll(text, u":80/", u"/");
  text = ReplaceAll(text, u"&amp;", u"&");
  // Cutting at one marker after another is cutting at the first of them. The
  // line breaks go after the leading quoting is dropped; as none is a marker,
  // they may go after the cut just as well, and the text is copied once.
  QStringView kept = CutAtFirstOf(text, u"+>}");
  kept = DropLeadingQuoting(kept);
  kept = CutAtFirstOf(kept, u"'\"><# ");
  text = WithoutLineBreaks(text, kept);
  // Every step of the scheme clean-up looks for a "://", and none of them
  // brings one in that was not there.
  const bool holds_scheme = ContainsExact(text, u"://");
  if (holds_scheme) {
    for (QStringView scheme : {u"MMS://", u"PNM://", u"RTSP://"}) {
      text = FromEmbeddedScheme(text, scheme);
    }
    for (const WebSchemeRepair& repair : kWebSchemeRepairs) {
      text = ReplaceAll(text, repair.doubled, repair.scheme, Qt::CaseInsensitive);
      text = ReplaceAll(text, repair.colon, repair.scheme, Qt::CaseInsensitive);
      text = ReplaceAll(text, repair.dot, repair.scheme, Qt::CaseInsensitive);
    }
    text = FromLastEmbedded(text, {u"http://", u"https://"});
    text = FromLastEmbedded(text, {u"ftp://"});
  }
  text = CutAt(text, u"&Rating=");
  text = UnwrapClickThrough(text);
  if (holds_scheme && (ContainsExact(text, u"http://?") || ContainsExact(text, u"https://?")))
    return {};
  return text;
}

}  // namespace kelvane
