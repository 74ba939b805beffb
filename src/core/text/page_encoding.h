#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <optional>

struct UConverter;

namespace kelvane {

// Where a page's encoding label was read: a meta tag that names UTF-16 can
// only be wrong (the tag itself was read as ASCII), so it means UTF-8.
enum class LabelSource { Header, MetaTag };

// The decoder that a page's encoding label names, read as browsers read
// labels: "gb2312", "gbk" and their kin decode as GB18030, "iso-8859-1" and
// "us-ascii" as windows-1252, "euc-kr" as windows-949, "shift_jis" as
// windows-31j, and so on. Bytes it cannot read become U+FFFD. Decodes a
// document that arrives in pieces; a character may be split between them.
class LabelDecoder {
 public:
  // Not valid when the label names no encoding this program knows.
  LabelDecoder(const QByteArray& label, LabelSource source);
  // The decoder that the page's first bytes and its header's charset (empty
  // when none) choose: a byte-order mark (the mark itself dropped), else the
  // header's label, else the label of a meta tag in the first kMetaScanBytes;
  // not valid when none of them names a known encoding.
  static LabelDecoder ForPage(QByteArrayView start, const QByteArray& header_charset);
  ~LabelDecoder();
  LabelDecoder(LabelDecoder&&) noexcept;
  LabelDecoder& operator=(LabelDecoder&&) noexcept;

  bool IsValid() const { return converter_ != nullptr; }

  // Appends the text of the next bytes to `text`; `last` ends the document,
  // and a character it leaves unfinished becomes U+FFFD.
  void Decode(QByteArrayView bytes, bool last, QString* text);

  // The encoding that a label names (lower-cased, trimmed), as the name the
  // decoder opens; the label itself when it is none of the renamed ones.
  static QByteArray EncodingOf(const QByteArray& label, LabelSource source);

 private:
  LabelDecoder() = default;

  UConverter* converter_ = nullptr;
  qsizetype skip_ = 0;  // bytes of a byte-order mark still to drop
  // Its table gives private-use characters for codes no page means.
  bool private_use_unreadable_ = false;
};

// As in browsers, a meta tag counts within a page's first kilobyte only.
inline constexpr qsizetype kMetaScanBytes = 1024;

// The encoding that a byte-order mark at the start of the body names; none without one.
std::optional<QStringConverter::Encoding> EncodingFromBom(QByteArrayView body);
// The charset a meta tag in the first kilobyte of an HTML page declares; empty when none.
QByteArray CharsetFromMeta(QByteArrayView body);

}  // namespace kelvane
