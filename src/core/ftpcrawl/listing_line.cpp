/*
 * Turns one line of a directory listing into a ListingEntry with name, kind, size and, for machine
 * listings, modification time. ParseListingLine drops a trailing carriage return and then chooses
 * a reader: MLSD-style facts when the format is kMachine, the DOS layout when the line's first
 * field is a date like "12-16-26", and otherwise the Unix long layout. A line no reader can place
 * comes back as a default entry. The readers locate fields by position with Tokens, then cut the
 * name from the line itself, so blanks inside names are kept.
 */
#include "core/ftpcrawl/listing_line.h"

#include <QList>
#include <QVarLengthArray>

#include "core/net/server_time.h"

namespace kelvane {
namespace {

using Kind = ListingEntry::Kind;

struct Token {
  qsizetype start = 0;
  qsizetype end = 0;  // one past the last character
};

// The blank-separated fields of a line, with where each stands: the name is
// cut from the line itself, so its own blanks survive.
QVarLengthArray<Token, 16> Tokens(QStringView line, int most) {
  QVarLengthArray<Token, 16> tokens;
  qsizetype i = 0;
  // Splitting stops after `most` fields and leaves the rest of the line unread, so a name is never
  // broken here. Only blanks separate fields; a tab stays inside a field.
  while (tokens.size() < most) {
    while (i < line.size() && line[i] == u' ') ++i;
    if (i >= line.size()) break;
    Token token{i, i};
    while (i < line.size() && line[i] != u' ') ++i;
    token.end = i;
    tokens.append(token);
  }
  return tokens;
}

bool AllDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

bool IsMonth(QStringView text) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  if (text.size() != 3) return false;
  for (const char* month : kMonths) {
    if (text.compare(QLatin1String(month), Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// "12:09" or "2000".
bool IsTimeOrYear(QStringView text) {
  if (text.size() == 4) return AllDigits(text);
  const qsizetype colon = text.indexOf(u':');
  // "12:09" has its colon at index 2, and both sides are digits. A leading colon, or a colon with
  // nothing after it, fails.
  return colon > 0 && AllDigits(text.left(colon)) && AllDigits(text.mid(colon + 1));
}

// "2000-01-31", as some servers write the date.
bool IsIsoDate(QStringView text) {
  return text.size() == 10 && text[4] == u'-' && text[7] == u'-' && AllDigits(text.left(4)) &&
         AllDigits(text.mid(5, 2)) && AllDigits(text.mid(8, 2));
}

qint64 SizeOf(QStringView text) {
  bool ok = false;
  const qint64 size = text.toLongLong(&ok);
  // Text that does not parse, or a negative value, gives -1, the same as an unknown size.
  return ok && size >= 0 ? size : -1;
}

// The text after the single blank that follows `token`; empty when nothing follows.
QStringView NameAfter(QStringView line, const Token& token) {
  // Exactly one blank is skipped, so further leading blanks stay in the name.
  return token.end + 1 < line.size() ? line.mid(token.end + 1) : QStringView();
}

ListingEntry ParseUnixLine(QStringView line) {
  constexpr int kMostFields = 12;
  const auto tokens = Tokens(line, kMostFields);
  const auto text = [&](qsizetype i) {
    return line.mid(tokens[i].start, tokens[i].end - tokens[i].start);
  };
  ListingEntry entry;
  // Looks for the date starting at field 2; the field before the date is the size. Example:
  // "-rw-r--r-- 1 u g 1995 Dec 16 2000 a b" matches at "Dec" (field 5), so the date ends at field
  // 7, the name is "a b" and the size is 1995.
  for (qsizetype i = 2; i + 1 < tokens.size(); ++i) {
    qsizetype last_date_field = -1;
    if (IsMonth(text(i)) && i + 2 < tokens.size() && AllDigits(text(i + 1)) &&
        text(i + 1).size() <= 2 && IsTimeOrYear(text(i + 2))) {
      last_date_field = i + 2;
    } else if (IsIsoDate(text(i)) && IsTimeOrYear(text(i + 1))) {
      last_date_field = i + 1;
    }
    if (last_date_field < 0) continue;
    QStringView name = NameAfter(line, tokens[last_date_field]);
    // A link line reads "name -> target", and only the part before the arrow is kept.
    if (line.startsWith(u'l')) {
      const qsizetype arrow = name.indexOf(u" -> ");
      if (arrow >= 0) name.truncate(arrow);
    }
    if (name.isEmpty()) return entry;
    entry.name = name.toString();
    entry.size = SizeOf(text(i - 1));
    // The kind comes from the first letter of the permissions field: 'd' means a directory and 'l'
    // a link.
    entry.kind = line.startsWith(u'd') ? Kind::kDirectory
                 : line.startsWith(u'l') ? Kind::kLink
                                         : Kind::kFile;
    return entry;
  }
  return entry;
}

// "12-16-26  06:09PM  <DIR>  name" or "12-16-26  06:09PM  1995 name".
ListingEntry ParseDosLine(QStringView line) {
  ListingEntry entry;
  // Needs the date, the time and then either a size or "<DIR>".
  const auto tokens = Tokens(line, 3);
  if (tokens.size() < 3) return entry;
  const QStringView size_field = line.mid(tokens[2].start, tokens[2].end - tokens[2].start);
  const bool directory = size_field.compare(u"<DIR>", Qt::CaseInsensitive) == 0;
  if (!directory && !AllDigits(size_field)) return entry;
  // A file's name begins after the single blank that follows its size.
  qsizetype start = tokens[2].end + 1;
  if (directory) {
    // The name begins where a file's would, below a 20-column size field:
    // ten blanks after "<DIR>". Servers that pad otherwise get their blanks skipped.
    constexpr qsizetype kDirPadding = 10;
    const qsizetype aligned = tokens[2].end + kDirPadding;
    const QStringView gap = line.mid(tokens[2].end, kDirPadding);
    // The gap must be ten characters long and all blanks, and text must follow it. Otherwise every
    // blank is skipped, whatever its count.
    if (aligned < line.size() && gap.trimmed().isEmpty() && gap.size() == kDirPadding) {
      start = aligned;
    } else {
      start = tokens[2].end;
      while (start < line.size() && line[start] == u' ') ++start;
    }
  }
  if (start >= line.size()) return entry;
  entry.name = line.mid(start).toString();
  entry.kind = directory ? Kind::kDirectory : Kind::kFile;
  entry.size = directory ? -1 : SizeOf(size_field);
  return entry;
}

bool IsDosDate(QStringView text) {
  // Accepts "12-16-26" and "12-16-2026".
  return (text.size() == 8 || text.size() == 10) && text[2] == u'-' && text[5] == u'-' &&
         AllDigits(text.left(2)) && AllDigits(text.mid(3, 2)) && AllDigits(text.mid(6));
}

ListingEntry ParseMachineLine(QStringView line) {
  ListingEntry entry;
  // The facts come before the first blank and the name after it, so the name keeps its own blanks.
  // A line without that blank, or ending with it, gives a default entry.
  const qsizetype blank = line.indexOf(u' ');
  if (blank < 0 || blank + 1 >= line.size()) return entry;
  entry.name = line.mid(blank + 1).toString();
  for (QStringView fact : line.left(blank).split(u';', Qt::SkipEmptyParts)) {
    const qsizetype equals = fact.indexOf(u'=');
    if (equals < 0) continue;
    const QStringView key = fact.left(equals);
    const QStringView value = fact.mid(equals + 1);
    if (key.compare(u"type", Qt::CaseInsensitive) == 0) {
      if (value.compare(u"file", Qt::CaseInsensitive) == 0) {
        entry.kind = Kind::kFile;
      } else if (value.compare(u"dir", Qt::CaseInsensitive) == 0) {
        entry.kind = Kind::kDirectory;
      } else if (value.startsWith(u"OS.unix=slink", Qt::CaseInsensitive) ||
                 value.startsWith(u"OS.unix=symlink", Qt::CaseInsensitive)) {
        entry.kind = Kind::kLink;
      }  // cdir, pdir and devices name nothing to list
    } else if (key.compare(u"size", Qt::CaseInsensitive) == 0) {
      entry.size = SizeOf(value);
    } else if (key.compare(u"modify", Qt::CaseInsensitive) == 0) {
      // A time that cannot be read leaves `modified` as a null QDateTime.
      entry.modified = FtpServerTime(value, QDateTime::currentDateTimeUtc()).value_or(QDateTime());
    }
  }
  // A directory's size and time are dropped, even when its facts gave them.
  if (entry.kind == Kind::kDirectory) {
    entry.size = -1;
    entry.modified = QDateTime();
  }
  return entry;
}

}  // namespace

ListingEntry ParseListingLine(QStringView line, ListingFormat format) {
  if (line.endsWith(u'\r')) line.chop(1);
  if (format == ListingFormat::kMachine) return ParseMachineLine(line);
  // Only the summary line: "total" and a number, nothing else.
  if (line.startsWith(u"total ")) {
    // "total 1234" yields an empty entry. A "total " line followed by anything other than digits
    // is still parsed as an entry.
    const QStringView rest = line.mid(6).trimmed();
    if (AllDigits(rest)) return {};
  }
  const auto first = Tokens(line, 1);
  if (!first.isEmpty() && IsDosDate(line.mid(first[0].start, first[0].end - first[0].start))) {
    return ParseDosLine(line);
  }
  return ParseUnixLine(line);
}

}  // namespace kelvane
