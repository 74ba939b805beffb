#include "core/lists/list_file.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <cctype>

namespace kelvane {
namespace {

bool IsLoneSurrogate(const QString& text, qsizetype i) {
  const QChar c = text.at(i);
  if (c.isHighSurrogate()) return i + 1 == text.size() || !text.at(i + 1).isLowSurrogate();
  if (c.isLowSurrogate()) return i == 0 || !text.at(i - 1).isHighSurrogate();
  return false;
}

// UTF-8 has no form for half a character: a lone surrogate is written as
// "\u" and four hex digits. Earlier versions wrote every backslash doubled, so
// their files never hold this form.
QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\n': out += QLatin1String("\\n"); break;
      default:
        if (IsLoneSurrogate(text, i))
          out += QLatin1String("\\u") + QString::number(c.unicode(), 16).toUpper();
        else
          out += c;
    }
  }
  return out;
}

// The code unit of "\uD800" to "\uDFFF" at text[i], the backslash; nullopt
// for anything else, which reads as it stands.
std::optional<char16_t> EscapedSurrogate(const QString& text, qsizetype i) {
  if (i + 6 > text.size() || text.at(i + 1) != u'u') return std::nullopt;
  const QStringView digits = QStringView(text).sliced(i + 2, 4);
  for (const QChar digit : digits)
    if (digit.unicode() >= 128 || !std::isxdigit(digit.unicode())) return std::nullopt;
  const uint value = digits.toUInt(nullptr, 16);
  if (value < 0xD800 || value > 0xDFFF) return std::nullopt;
  return char16_t(value);
}

// A backslash before anything else stands for itself.
QString Unescape(const QString& text) {
  if (!text.contains('\\')) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    if (const std::optional<char16_t> unit = EscapedSurrogate(text, i)) {
      out += QChar(*unit);
      i += 5;
      continue;
    }
    const QChar next = text.at(++i);
    switch (next.unicode()) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: out += c; out += next;
    }
  }
  return out;
}

bool IsBlank(const QString& line) {
  for (const QChar c : line)
    if (!c.isSpace()) return false;
  return true;
}

// "gif 1": a text, blanks and a whole number; false when the line does not end so.
bool SplitAtTrailingNumber(const QString& line, QString* text, int* number) {
  qsizetype digits = line.size();
  while (digits > 0 && line.at(digits - 1).isDigit()) --digits;
  qsizetype blanks = digits;
  while (blanks > 0 && line.at(blanks - 1) == ' ') --blanks;
  if (digits == line.size() || blanks == digits || blanks == 0) return false;
  bool ok = false;
  const int value = line.mid(digits).toInt(&ok);
  if (!ok) return false;
  *text = Unescape(line.left(blanks));
  *number = value;
  return true;
}

}  // namespace

QString ListFileLine(const QString& text, int number) {
  return Escape(text) + '\t' + QString::number(number);
}

bool ParseListFileLine(QString line, QString* text, int* number) {
  if (line.endsWith('\r')) line.chop(1);
  if (IsBlank(line)) return false;
  const qsizetype tab = line.lastIndexOf('\t');
  if (tab < 0) {
    if (!SplitAtTrailingNumber(line, text, number)) {
      *text = Unescape(line);
      *number = 0;
    }
    return true;
  }
  *text = Unescape(line.left(tab));
  bool ok = false;
  *number = line.mid(tab + 1).trimmed().toInt(&ok);
  if (!ok) *number = 0;
  return true;
}

bool WriteListFile(const QString& path, const QList<ListRow>& rows) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QTextStream out(&file);
  out.setEncoding(QStringConverter::Utf8);
  // Reading takes one U+FEFF at the start of the file for a byte-order mark;
  // a first row that begins with one keeps it behind a mark of its own.
  out.setGenerateByteOrderMark(!rows.isEmpty() && rows.first().text.startsWith(QChar(0xFEFF)));
  for (const ListRow& row : rows) out << ListFileLine(row.text, row.number) << '\n';
  out.flush();
  return out.status() == QTextStream::Ok && file.commit();
}

std::optional<QList<ListRow>> ReadListFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  QList<ListRow> rows;
  QString line;
  while (in.readLineInto(&line)) {
    ListRow row;
    if (ParseListFileLine(line, &row.text, &row.number)) rows.append(std::move(row));
  }
  return rows;
}

}  // namespace kelvane
