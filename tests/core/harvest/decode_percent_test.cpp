#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/address/url_toolkit.h"
#include "core/text/decode_percent.h"

namespace kelvane {
namespace {

// The decoding rule written the slow way, one whole-text pass at a time, to
// check the one-sweep decoder against.
int Hex(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

int EscapeAt(const QString& t, qsizetype i) {
  if (i < 0 || i + 2 >= t.size() || t[i] != u'%') return -1;
  const int high = Hex(t[i + 1]);
  const int low = Hex(t[i + 2]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

// Escapes in the UTF-8 run that starts at i, 0 when none does.
int RunLengthAt(const QString& t, qsizetype i) {
  const int lead = EscapeAt(t, i);
  const int count = lead >= 0xC2 && lead <= 0xDF   ? 1
                    : lead >= 0xE0 && lead <= 0xEF ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                   : 0;
  if (count == 0) return 0;
  QByteArray bytes(1, char(lead));
  for (int k = 1; k <= count; ++k) {
    const int byte = EscapeAt(t, i + 3 * k);
    if (byte < 0x80 || byte > 0xBF) return 0;
    bytes.append(char(byte));
  }
  // Strict decoding rejects overlong forms, surrogates and values past U+10FFFF.
  const QString decoded = QString::fromUtf8(bytes);
  if (decoded.contains(QChar::ReplacementCharacter)) return 0;
  return count + 1;
}

bool InRun(const QString& t, qsizetype i) {
  if (RunLengthAt(t, i) > 0) return true;
  for (int k = 1; k <= 3; ++k) {
    if (i - 3 * k >= 0 && RunLengthAt(t, i - 3 * k) > k) return true;
  }
  return false;
}

QString PassByPass(QString t) {
  while (true) {
    const qsizetype f = t.indexOf(u'%');
    if (f < 0 || f + 1 >= t.size()) break;
    if (f + 2 == t.size()) {  // one hex digit ends the text: the only "%" left
      const int digit = Hex(t[f + 1]);
      if (digit < 0) break;
      t = t.left(f) + QChar(char16_t(digit));
      continue;
    }
    const int byte = EscapeAt(t, f);
    if (byte < 0) break;
    const int run = RunLengthAt(t, f);
    const QString pattern = t.mid(f, run > 0 ? 3 * run : 3);
    QString decoded;
    if (run > 0) {
      QByteArray bytes;
      for (int k = 0; k < run; ++k) bytes.append(char(EscapeAt(t, f + 3 * k)));
      decoded = QString::fromUtf8(bytes);
    } else {
      decoded = QChar(char16_t(byte));
    }
    QString out;
    for (qsizetype i = 0; i < t.size();) {
      const bool match = t.mid(i, pattern.size()).compare(pattern, Qt::CaseInsensitive) == 0;
      if (match && (run > 0 || byte < 0x80 || !InRun(t, i))) {
        out += decoded;
        i += pattern.size();
      } else {
        out += t[i++];
      }
    }
    t = out;
  }
  return t;
}

TEST(DecodePercent, WorkedExamplesAndEdges) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a%20b", "a b"},
      {"%2541", "A"},              // an escape that decodes to "%" is decoded again
      {"%2525", "%"},
      {"%zz%41", "%zz%41"},        // a bad escape stops everything
      {"100%", "100%"},
      {"%4g%41", "%4g%41"},
      {"%41%zz%41", "A%zzA"},      // the first pass replaced every "%41"
      {"%%41", "%%41"},
      {"%7e%7E", "~~"},            // both letter cases in one pass
      {"ab%4", "ab\x04"},          // one hex digit at the very end
      {"%41%%41", "A\n"},          // "A%A", then "%A" ends the text
      {"%E9t%E9", "été"},          // Latin-1 where no UTF-8 character forms
      {"%C3%A9", "é"},
      {"%c3%a9t%C3%a9", "été"},
      {"%E2%80%99", "\u2019"},
      {"%F0%9F%98%80", "\U0001F600"},
      {"%C3 %C3%A9", "Ã é"},        // a lone lead byte is Latin-1, the run still UTF-8
      {"%A9 %C3%A9", "© é"},
      {"%C3%28", "Ã("},
      {"%C0%80", "À\u0080"},       // overlong: not UTF-8
      {"%ED%A0%80", "í\u00A0\u0080"},  // a surrogate: not UTF-8
      {"%25C3%25A9", "é"},          // escapes made by an earlier pass
      {"ß%41ß", "ßAß"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodePercent(QString::fromUtf8(c.input)).toStdString(), c.expected) << c.input;
  }
}

TEST(DecodePercent, MatchesThePassByPassRuleOnRandomTexts) {
  const char* const pieces[] = {
      "%",   "2",   "5",   "4",   "1",   "a",  "C",  "x",  "%25", "%41", "%C3", "%c3",
      "%A9", "%a9", "%E2", "%80", "%99", "%F0", "%9F", "%4", "%E9", "%2",  "ß",   "%zz",
      "3",   "9",   "A",   "%25C3", "%%41",
  };

  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> length(0, 9);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  for (int round = 0; round < 40000; ++round) {
    QString text;
    for (int n = length(random); n > 0; --n) text += QString::fromUtf8(pieces[pick(random)]);
    ASSERT_EQ(DecodePercent(text).toStdString(), PassByPass(text).toStdString())
        << text.toStdString();
  }
}

}  // namespace
}  // namespace kelvane
