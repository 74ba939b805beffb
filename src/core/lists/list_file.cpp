#include "core/lists/list_file.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace kelvane {
namespace {

QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\n': out += QLatin1String("\\n"); break;
      default: out += c;
    }
  }
  return out;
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
