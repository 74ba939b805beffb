#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace kelvane {

// What one line of a directory listing names.
struct ListingEntry {
  enum class Kind {
    kNone,       // a summary line ("total 12"), a blank line or one that names nothing
    kFile,
    kDirectory,  // followed by the crawl
    kLink,       // a symbolic link: judged by its own name, never followed
  };
  Kind kind = Kind::kNone;
  QString name;     // exactly as the server gave it, blanks included
  qint64 size = -1; // -1: the line tells none
  // Only a machine listing's "modify" fact: a long listing's date is local to
  // the server and often to the minute, too loose to compare stored files by.
  QDateTime modified;
};

// What the crawl's listing told of one file.
struct ListedFile {
  qint64 size = -1;  // -1: not told
  QDateTime modified;
};

// The two shapes a listing comes in.
enum class ListingFormat {
  kLong,     // LIST: a Unix long listing or a DOS-style one, told apart per line
  kMachine,  // MLSD: "fact=value;fact=value; name"
};

// Reads one listing line (without its line feed; a carriage return at its end
// is dropped). In a Unix long listing the name is everything after the single
// blank that follows the date field; in a DOS-style listing, everything after
// the size or "<DIR>" column; in a machine listing, everything after the first
// blank.
ListingEntry ParseListingLine(QStringView line, ListingFormat format = ListingFormat::kLong);

}  // namespace kelvane
