#include "core/net/content_disposition.h"

#include <QStringDecoder>
#include <optional>

namespace kelvane {
namespace {

// Reads one parameter after another from a header value; every step stops at
// the value's end, so no input reads past it.
class ParameterReader {
 public:
  explicit ParameterReader(const QByteArray& value) : text_(value) {}

  bool AtEnd() const { return at_ >= text_.size(); }

  // Skips the disposition type ("attachment", "inline", ...).
  void SkipType() { SkipTo(';'); }

  // The next parameter's name in lower case and its value (a quoted string
  // unquoted); nullopt for the value of a parameter that cannot be read.
  // Moves past the ";" that ends it.
  bool Next(QByteArray* name, std::optional<QByteArray>* value) {
    SkipSpaces();
    if (AtEnd()) return false;
    const qsizetype name_from = at_;
    while (!AtEnd() && text_[at_] != '=' && text_[at_] != ';') ++at_;
    *name = text_.mid(name_from, at_ - name_from).trimmed().toLower();
    if (AtEnd() || text_[at_] == ';') {
      *value = std::nullopt;
      ++at_;
      return true;
    }
    ++at_;  // "="
    SkipSpaces();
    *value = !AtEnd() && text_[at_] == '"' ? QuotedString() : Token();
    SkipTo(';');
    return true;
  }

 private:
  void SkipSpaces() {
    while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  }
  // Past the next `stop` outside quotes, or to the end.
  void SkipTo(char stop) {
    bool quoted = false;
    for (; !AtEnd(); ++at_) {
      const char c = text_[at_];
      if (quoted && c == '\\') {
        ++at_;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == stop) {
        ++at_;
        return;
      }
    }
  }
  std::optional<QByteArray> QuotedString() {
    QByteArray value;
    for (++at_; !AtEnd(); ++at_) {
      char c = text_[at_];
      if (c == '"') {
        ++at_;
        return value;
      }
      if (c == '\\' && at_ + 1 < text_.size()) c = text_[++at_];
      value += c;
    }
    return std::nullopt;  // no closing quote
  }
  QByteArray Token() {
    const qsizetype from = at_;
    while (!AtEnd() && text_[at_] != ';') ++at_;
    return text_.mid(from, at_ - from).trimmed();
  }

  const QByteArray& text_;
  qsizetype at_ = 0;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<QString> StrictUtf8(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  return text;
}

// An extended value, "charset'language'percent-encoded"; nullopt when it is
// not one that can be read.
std::optional<QString> ExtendedValue(const QByteArray& value) {
  const qsizetype first = value.indexOf('\'');
  const qsizetype second = first < 0 ? -1 : value.indexOf('\'', first + 1);
  if (second < 0) return std::nullopt;
  const QByteArray charset = value.left(first).trimmed().toLower();
  const QByteArray encoded = value.mid(second + 1);
  QByteArray bytes;
  for (qsizetype i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      bytes += encoded[i];
      continue;
    }
    const int high = i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
    const int low = high < 0 ? -1 : HexValue(encoded[i + 2]);
    if (low < 0) return std::nullopt;
    bytes += char(high * 16 + low);
    i += 2;
  }
  if (charset == "utf-8") return StrictUtf8(bytes);
  if (charset == "iso-8859-1") return QString::fromLatin1(bytes);
  return std::nullopt;
}

}  // namespace

QString ContentDispositionName(const QByteArray& value) {
  ParameterReader reader(value);
  reader.SkipType();
  std::optional<QString> plain;
  std::optional<QString> extended;
  QByteArray name;
  std::optional<QByteArray> parameter;
  while (reader.Next(&name, &parameter)) {
    if (!parameter) continue;
    if (name == "filename*" && !extended) {
      extended = ExtendedValue(*parameter);
    } else if (name == "filename" && !plain) {
      plain = StrictUtf8(*parameter).value_or(QString::fromLatin1(*parameter));
    }
  }
  if (extended) return *extended;
  return plain.value_or(QString());
}

}  // namespace kelvane
