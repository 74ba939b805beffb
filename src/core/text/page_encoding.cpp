#include "core/text/page_encoding.h"

#include <QRegularExpression>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <utility>

namespace kelvane {
namespace {

struct Renaming {
  const char* label;
  const char* encoding;
};

// The labels whose encoding is not the one their name says, as browsers
// decode them: pages so labelled are written in the larger encoding.
constexpr Renaming kRenamings[] = {
    {"chinese", "gb18030"},        {"csgb2312", "gb18030"},
    {"csiso58gb231280", "gb18030"}, {"gb2312", "gb18030"},
    {"gb_2312", "gb18030"},        {"gb_2312-80", "gb18030"},
    {"gbk", "gb18030"},            {"iso-ir-58", "gb18030"},
    {"x-gbk", "gb18030"},          {"cp936", "gb18030"},
    {"ms936", "gb18030"},          {"windows-936", "gb18030"},
    {"ansi_x3.4-1968", "windows-1252"}, {"ascii", "windows-1252"},
    {"cp1252", "windows-1252"},    {"cp819", "windows-1252"},
    {"csisolatin1", "windows-1252"}, {"ibm819", "windows-1252"},
    {"iso-8859-1", "windows-1252"}, {"iso-ir-100", "windows-1252"},
    {"iso8859-1", "windows-1252"}, {"iso88591", "windows-1252"},
    {"iso_8859-1", "windows-1252"}, {"iso_8859-1:1987", "windows-1252"},
    {"l1", "windows-1252"},        {"latin1", "windows-1252"},
    {"us-ascii", "windows-1252"},  {"x-cp1252", "windows-1252"},
    {"cseuckr", "windows-949"},    {"csksc56011987", "windows-949"},
    {"euc-kr", "windows-949"},     {"iso-ir-149", "windows-949"},
    {"korean", "windows-949"},     {"ks_c_5601-1987", "windows-949"},
    {"ks_c_5601-1989", "windows-949"}, {"ksc5601", "windows-949"},
    {"ksc_5601", "windows-949"},   {"csshiftjis", "windows-31j"},
    {"ms932", "windows-31j"},      {"ms_kanji", "windows-31j"},
    {"shift-jis", "windows-31j"},  {"shift_jis", "windows-31j"},
    {"sjis", "windows-31j"},       {"x-sjis", "windows-31j"},
    {"iso-8859-9", "windows-1254"}, {"latin5", "windows-1254"},
    {"iso-8859-11", "windows-874"}, {"tis-620", "windows-874"},
    {"dos-874", "windows-874"},    {"utf-16", "utf-16le"},
    {"ucs-2", "utf-16le"},         {"unicode", "utf-16le"},
};

bool NamesUtf16(const QByteArray& encoding) { return encoding.startsWith("utf-16"); }

// Encodings that browsers refuse to decode a page in (text could hide in
// them past filters): a label naming one names nothing.
bool IsRefused(const QByteArray& encoding) {
  for (const char* refused : {"utf-7", "utf-32", "ucs-4", "cesu-8", "bocu-1", "scsu"}) {
    if (encoding.startsWith(refused)) return true;
  }
  return false;
}

// Every byte the converter cannot read gives U+FFFD, never a substitute
// control character (some of its tables would give U+001A).
void WriteReplacement(const void*, UConverterToUnicodeArgs* arguments, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* error) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to write
  *error = U_ZERO_ERROR;
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, error);
}

}  // namespace

QByteArray LabelDecoder::EncodingOf(const QByteArray& label, LabelSource source) {
  const QByteArray name = label.trimmed().toLower();
  QByteArray encoding = name;
  for (const Renaming& renaming : kRenamings) {
    if (name == renaming.label) encoding = renaming.encoding;
  }
  if (source == LabelSource::MetaTag && NamesUtf16(encoding)) return "utf-8";
  return encoding;
}

std::optional<QStringConverter::Encoding> EncodingFromBom(QByteArrayView body) {
  if (body.startsWith("\xEF\xBB\xBF")) return QStringConverter::Utf8;
  if (body.startsWith("\xFE\xFF")) return QStringConverter::Utf16BE;
  if (body.startsWith("\xFF\xFE")) return QStringConverter::Utf16LE;
  return std::nullopt;
}

QByteArray CharsetFromMeta(QByteArrayView body) {
  // Covers both <meta charset="x"> and <meta http-equiv=... content="...; charset=x">.
  static const QRegularExpression kMeta(
      QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9_.:\-]+))"),
      QRegularExpression::CaseInsensitiveOption);
  const auto match = kMeta.match(QString::fromLatin1(body.first(qMin(body.size(), kMetaScanBytes))));
  return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

LabelDecoder LabelDecoder::ForPage(QByteArrayView start, const QByteArray& header_charset) {
  // A byte-order mark decides before the header and the meta tag, as in browsers.
  if (const auto bom = EncodingFromBom(start)) {
    const bool utf8 = *bom == QStringConverter::Utf8;
    LabelDecoder decoder(utf8 ? "utf-8" : *bom == QStringConverter::Utf16BE ? "utf-16be" : "utf-16le",
                         LabelSource::Header);
    decoder.skip_ = utf8 ? 3 : 2;
    return decoder;
  }
  LabelDecoder decoder(header_charset, LabelSource::Header);
  if (decoder.IsValid()) return decoder;
  return LabelDecoder(CharsetFromMeta(start), LabelSource::MetaTag);
}

LabelDecoder::LabelDecoder(const QByteArray& label, LabelSource source) {
  if (label.trimmed().isEmpty()) return;
  const QByteArray encoding = EncodingOf(label, source);
  if (IsRefused(encoding)) return;
  UErrorCode error = U_ZERO_ERROR;
  converter_ = ucnv_open(encoding.constData(), &error);
  if (U_FAILURE(error)) {
    if (converter_ != nullptr) ucnv_close(converter_);
    converter_ = nullptr;
    return;
  }
  ucnv_setToUCallBack(converter_, WriteReplacement, nullptr, nullptr, nullptr, &error);
  // Korean pages' user-defined area and lone high bytes decode to nothing in browsers.
  private_use_unreadable_ = encoding == "windows-949";
}

LabelDecoder::~LabelDecoder() {
  if (converter_ != nullptr) ucnv_close(converter_);
}

LabelDecoder::LabelDecoder(LabelDecoder&& other) noexcept
    : converter_(std::exchange(other.converter_, nullptr)),
      skip_(other.skip_),
      private_use_unreadable_(other.private_use_unreadable_) {}

LabelDecoder& LabelDecoder::operator=(LabelDecoder&& other) noexcept {
  std::swap(converter_, other.converter_);
  std::swap(skip_, other.skip_);
  std::swap(private_use_unreadable_, other.private_use_unreadable_);
  return *this;
}

void LabelDecoder::Decode(QByteArrayView bytes, bool last, QString* text) {
  const qsizetype skipped = qMin(skip_, bytes.size());
  skip_ -= skipped;
  bytes = bytes.sliced(skipped);
  const char* source = bytes.data();
  const char* const source_end = source + bytes.size();
  while (true) {
    const qsizetype written = text->size();
    // At most a UTF-16 unit per byte, and a few for what an earlier piece left.
    text->resize(written + bytes.size() + 8);
    UChar* const start = reinterpret_cast<UChar*>(text->data());
    UChar* target = start + written;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_toUnicode(converter_, &target, start + text->size(), &source, source_end, nullptr, last,
                   &error);
    if (private_use_unreadable_) {
      for (UChar* c = start + written; c < target; ++c)
        if (*c >= 0xE000 && *c <= 0xF8FF) *c = 0xFFFD;
    }
    text->resize(target - start);
    if (error != U_BUFFER_OVERFLOW_ERROR) return;
  }
}

}  // namespace kelvane
