// The text routines on 1 MiB values (2^20 characters) full of the things they
// work on: every routine must stay linear or close to it in the value's length.

#include <QString>
#include <benchmark/benchmark.h>

#include "core/address/ftp_address.h"
#include "core/address/url_toolkit.h"
#include "core/text/decode_percent.h"
#include "core/text/entity_table.h"
#include "core/text/html_text.h"

namespace kelvane {
namespace {

constexpr qsizetype kSize = qsizetype(1) << 20;

QString Filled(QString text, QChar filler = u'x') {
  if (text.size() > kSize) text.truncate(kSize);
  while (text.size() < kSize) text.append(filler);
  return text;
}

void AppendEscapes(QString& text, const QByteArray& utf8) {
  for (unsigned char byte : utf8) {
    text.append(u'%');
    text.append(QString::number(byte, 16).toUpper().rightJustified(2, u'0'));
  }
}

// Over 100,000 distinct escapes: every three-byte UTF-8 character, then
// four-byte ones, so each decoding pass finds its escape once.
QString DistinctEscapes() {
  QString text;
  text.reserve(kSize);
  for (char32_t cp = 0x800; cp <= 0xFFFF && text.size() + 9 <= kSize; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    AppendEscapes(text, QString::fromUcs4(&cp, 1).toUtf8());
  }
  for (char32_t cp = 0x10000; text.size() + 12 <= kSize; ++cp) {
    AppendEscapes(text, QString::fromUcs4(&cp, 1).toUtf8());
  }
  return Filled(text);
}

// Single-byte escapes of all 256 values between letters.
QString LatinEscapes() {
  QString text;
  text.reserve(kSize);
  for (int i = 0; text.size() + 4 <= kSize; ++i) {
    if (i % 256 == 0x25) continue;  // no "%" from "%25": it would start a bad escape
    text.append(u'a');
    AppendEscapes(text, QByteArray(1, char(i % 256)));
  }
  return Filled(text);
}

QString Repeated(const QString& unit) {
  QString text;
  text.reserve(kSize);
  while (text.size() + unit.size() <= kSize) text.append(unit);
  return Filled(text);
}

// 100,000 different tags, each with a word, a reference and an escape.
QString TaggedText() {
  QString text;
  text.reserve(kSize);
  for (int i = 0; text.size() < kSize - 40; ++i) {
    text.append(QStringLiteral("<t%1>w&eacute;%41 ").arg(i));
  }
  return Filled(text, u' ');
}

QString EntityText() {
  const auto table = EntityTable();
  QString text;
  text.reserve(kSize);
  for (size_t i = 0; text.size() < kSize - 20; ++i) {
    text.append(u'&');
    text.append(table[i % table.size()].name);
    text.append(i % 3 == 0 ? QStringLiteral("; ") : QStringLiteral(";"));
  }
  return Filled(text);
}

template <typename Routine>
void Run(benchmark::State& state, const QString& input, Routine routine) {
  for (auto _ : state) benchmark::DoNotOptimize(routine(input));
  state.SetBytesProcessed(state.iterations() * input.size() * qsizetype(sizeof(QChar)));
}

void BM_DecodePercent_DistinctUtf8Escapes(benchmark::State& state) {
  static const QString input = DistinctEscapes();
  Run(state, input, DecodePercent);
}

void BM_DecodePercent_LatinEscapes(benchmark::State& state) {
  static const QString input = LatinEscapes();
  Run(state, input, DecodePercent);
}

void BM_DecodePercent_EscapedPercents(benchmark::State& state) {
  static const QString input = Repeated(QStringLiteral("%2541%252541"));
  Run(state, input, DecodePercent);
}

void BM_CleanUrl_DistinctEscapes(benchmark::State& state) {
  static const QString input = QStringLiteral("http://h/") + DistinctEscapes().mid(9);
  Run(state, input, CleanUrl);
}

void BM_CleanUrl_RedirectChain(benchmark::State& state) {
  static const QString input = Repeated(QStringLiteral("http://h/r?u=HTTPS://t/p?a=1&amp;b=ftp://f/"));
  Run(state, input, CleanUrl);
}

void BM_ResolveUrl_DotSegments(benchmark::State& state) {
  static const QString input = Repeated(QStringLiteral("a/../b/./c%3a/"));
  static const QString page = QStringLiteral("https://host/dir/sub/page.html");
  Run(state, input, [](const QString& reference) { return ResolveUrl(reference, page); });
}

void BM_ResolveUrl_LongPageAddress(benchmark::State& state) {
  static const QString page = QStringLiteral("http://host/") + Repeated(QStringLiteral("d/"));
  Run(state, page, [](const QString& address) { return ResolveUrl(QStringLiteral("../x.gif"), address); });
}

void BM_StripTags_DistinctTags(benchmark::State& state) {
  static const QString input = TaggedText();
  Run(state, input, StripTags);
}

void BM_DecodeEntities_AllRows(benchmark::State& state) {
  static const QString input = EntityText();
  Run(state, input, DecodeEntities);
}

void BM_DecodeEntities_AmpersandChains(benchmark::State& state) {
  static const QString input = Repeated(QStringLiteral("&amp;lt;&e&not;acute;&amp;amp;x; "));
  Run(state, input, DecodeEntities);
}

void BM_ParseFtpAddress(benchmark::State& state) {
  static const QString input =
      QStringLiteral("ftp://User:Pass@host:2121/") + Repeated(QStringLiteral("dir/"));
  Run(state, input, [](const QString& address) {
    return ParseFtpAddress(address, QStringLiteral("me@example.org")).path.size();
  });
}

}  // namespace

BENCHMARK(BM_DecodePercent_DistinctUtf8Escapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePercent_LatinEscapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePercent_EscapedPercents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUrl_DistinctEscapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanUrl_RedirectChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveUrl_DotSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveUrl_LongPageAddress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripTags_DistinctTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEntities_AllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeEntities_AmpersandChains)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFtpAddress)->Unit(benchmark::kMillisecond);

}  // namespace kelvane

BENCHMARK_MAIN();
