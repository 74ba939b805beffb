// The text searches against a plain search, one place at a time: the first
// line is the needle, the rest the text; a byte chooses where to start.
#include "core/text/text_search.h"
#include "fuzz_support.h"
#include "support/plain_search.h"

namespace {

using kelvane::testing::PlainIndexOf;

// Copies the text between hits, appends after, and searches again from the end of each hit, so
// hits never overlap. For example, "aaa" with "aa" gives after + "a". An empty before would not
// move done forward, so it is only called with a non-empty needle.
QString PlainReplaceAll(const QString& text, QStringView before, QStringView after, bool folded) {
  QString out;
  qsizetype done = 0;
  for (qsizetype hit = PlainIndexOf(text, before, 0, folded); hit >= 0;
       hit = PlainIndexOf(text, before, done, folded)) {
    out += QStringView(text).mid(done, hit - done);
    out += after;
    done = hit + before.size();
  }
  out += QStringView(text).mid(done);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvane::fuzz::Input input(data, size);
  // from runs from 0 to 255 and may lie past the end of the text.
  const qsizetype from = input.Byte();
  // An odd byte reads the rest as raw 16-bit units, lone surrogates included, rather than as
  // decoded text.
  const bool units = input.Byte() % 2 == 1;
  const QString needle = input.Line();
  const QString text = units ? input.RestAsUnits() : input.Rest();

  FUZZ_CHECK(kelvane::IndexOfExact(text, needle, from) == PlainIndexOf(text, needle, from, false));
  FUZZ_CHECK(kelvane::IndexOfFolded(text, needle, from) == PlainIndexOf(text, needle, from, true));
  // A folded search of the text's first needle.size() units finds index 0 exactly when the text
  // starts with the needle. A needle longer than the text gives a shorter prefix that cannot
  // match.
  FUZZ_CHECK(kelvane::StartsWithFolded(text, needle) == (PlainIndexOf(text.left(needle.size()), needle, 0, true) == 0));
  if (!needle.isEmpty()) {
    // The replacement begins with the needle's first character, so the searches must go on after
    // the inserted text rather than scan it again.
    const QString replacement = needle.left(1) + QStringLiteral("<>");
    FUZZ_CHECK(kelvane::ReplaceAll(text, needle, replacement) ==
               PlainReplaceAll(text, needle, replacement, false));
    FUZZ_CHECK(kelvane::ReplaceAll(text, needle, replacement, Qt::CaseInsensitive) ==
               PlainReplaceAll(text, needle, replacement, true));
  }
  // With no hit, cut is -1 and CutAt must give the whole text back.
  const qsizetype cut = PlainIndexOf(text, needle, 0, false);
  FUZZ_CHECK(kelvane::CutAt(text, needle) == (cut < 0 ? text : text.left(cut)));
  const QStringView markers = u"?#&;= \"'";
  qsizetype first = text.size();
  // The loop stops at the first marker. With no marker, first stays text.size() and the whole text
  // is expected.
  for (qsizetype i = 0; i < text.size() && first == text.size(); ++i)
    if (markers.contains(text[i])) first = i;
  FUZZ_CHECK(kelvane::CutAtFirstOf(text, markers) == QStringView(text).left(first));
  return 0;
}
