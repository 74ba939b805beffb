/*
 * Checks ParseListingLine one line at a time against the kind, name and size it should give. The
 * lines come in three kinds: Unix long listings, DOS/IIS listings (both parsed under
 * ListingFormat::kLong) and machine listings (kMachine). Each group is a table of LineCase rows
 * handed to ExpectEntries. The tables pin down three rules. Blanks inside and around a name
 * survive. A trailing carriage return is not part of the name. A line that names nothing gives
 * Kind::kNone with an empty name and size -1.
 */
#include "core/ftpcrawl/listing_line.h"

#include <gtest/gtest.h>

#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using Kind = ListingEntry::Kind;

// One expected parse: the raw line, then the kind, name (as UTF-8) and size ParseListingLine must
// give; -1 is the size when the line carries none.
struct LineCase {
  const char* line;
  Kind kind;
  const char* name;
  qint64 size;
};

// Walks the half-open range [begin, end), so any case array can be passed with
// std::begin/std::end; SCOPED_TRACE puts the offending line into every failure of the three
// checks.
void ExpectEntries(const LineCase* begin, const LineCase* end, ListingFormat format) {
  for (const LineCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->line);
    const ListingEntry entry = ParseListingLine(QString::fromUtf8(c->line), format);
    EXPECT_EQ(entry.kind, c->kind);
    EXPECT_EQ(entry.name, QString::fromUtf8(c->name));
    EXPECT_EQ(entry.size, c->size);
  }
}

// The name is whatever follows the single blank after the time or year column, so "18:09
// lead.zip" gives "  lead.zip": one blank ends the column and two belong to the name. A second
// date inside a name stays in it, and only a link line ('l') splits at " -> ".
TEST(ListingLine, UnixLongListingsKeepEveryBlankOfTheName) {
  const LineCase cases[] = {
      {"-rw-r--r-- 1 0 0 829 Dec 16 18:09   lead.zip", Kind::kFile, "  lead.zip", 829},
      {"-rw-r--r-- 1 0 0 829 Dec 16 18:09 trail.zip  ", Kind::kFile, "trail.zip  ", 829},
      {"drwxr-xr-x 2 0 0 4096 Dec 16 18:09   leaddir", Kind::kDirectory, "  leaddir", 4096},
      {"-rw-r--r--    1 0    0    12 Jan 01  2000 my  notes.zip\r", Kind::kFile, "my  notes.zip",
       12},
      {"-rw-r--r-- 1 ftp ftp 5 Mar 15 12:00 Dec 16 18:09 x", Kind::kFile, "Dec 16 18:09 x", 5},
      {"-rw-r--r-- 1 owner 77 Mar 15 12:00 nogroup.zip", Kind::kFile, "nogroup.zip", 77},
      {"-rw-r--r-- 1 u g 3 2020-01-31 12:00 iso.zip", Kind::kFile, "iso.zip", 3},
      {"lrwxrwxrwx 1 ftp ftp 7 Mar 15 12:00 a b -> c d", Kind::kLink, "a b", 7},
      {"-rwxrwxrwx 1 ftp ftp 7 Mar 15 12:00 a -> b", Kind::kFile, "a -> b", 7},
      {"-rw-r--r-- 1 ftp ftp 9 Mar 15 12:00 tab\there.zip", Kind::kFile, "tab\there.zip", 9},
      {"-rw-r--r-- 1 ftp ftp 9 Mar 15 12:00 ünïcödé.zip", Kind::kFile, "ünïcödé.zip", 9},
      // "total" only as the summary line.
      {"total 1234", Kind::kNone, "", -1},
      {"total 0\r", Kind::kNone, "", -1},
      {"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 totally.zip", Kind::kFile, "totally.zip", 10},
      {"drwxr-xr-x 2 ftp ftp 10 Mar 15 12:00 total 12", Kind::kDirectory, "total 12", 10},
      // Lines that name nothing.
      {"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00", Kind::kNone, "", -1},
      {"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 ", Kind::kNone, "", -1},
      {"plain", Kind::kNone, "", -1},
      {"", Kind::kNone, "", -1},
  };
  ExpectEntries(std::begin(cases), std::end(cases), ListingFormat::kLong);
}

// A DOS line is a date, a time, then either <DIR> or a size that must be all digits ("12ab" gives
// kNone). A <DIR> with no name after it names nothing. Directories carry no size.
TEST(ListingLine, DosListingsGiveDateTimeSizeOrDirAndTheRestAsName) {
  const LineCase cases[] = {
      {"12-16-26  06:09PM  1995 my notes.zip", Kind::kFile, "my notes.zip", 1995},
      {"12-16-26 06:09PM <DIR> d.zip", Kind::kDirectory, "d.zip", -1},
      {"04-27-00  12:09PM       <DIR>          incoming\r", Kind::kDirectory, "incoming", -1},
      // The IIS columns: a name starts where a 20-column size field ends.
      {"04-27-00  12:09PM       <DIR>            leaddir", Kind::kDirectory, "  leaddir", -1},
      {"04-27-00  12:09PM                 1234   lead.zip", Kind::kFile, "  lead.zip", 1234},
      {"04-27-2000  12:09       <DIR>          long year", Kind::kDirectory, "long year", -1},
      {"04-27-00  12:09PM  12ab x.zip", Kind::kNone, "", -1},
      {"04-27-00  12:09PM  <DIR>", Kind::kNone, "", -1},
  };
  // DOS lines go through the same kLong format as the Unix ones, so the parser tells the two
  // styles apart from the line itself.
  ExpectEntries(std::begin(cases), std::end(cases), ListingFormat::kLong);
}

// Facts end at the first "; ", so the name "a=b;c.zip" keeps its own semicolon. Fact names and
// values match in any letter case ("Type=File"). "." and ".." keep their names but are kNone. An
// unknown fact such as "sizd", or a size that is no number, leaves the size at -1. With no type
// fact the entry is kNone.
TEST(ListingLine, MachineListingsTakeTypeAndSizeFacts) {
  const LineCase cases[] = {
      {"type=file;size=829;modify=20261216180900;   lead.zip", Kind::kFile, "  lead.zip", 829},
      {"type=dir;sizd=4096;modify=20261216180900; my dir ", Kind::kDirectory, "my dir ", -1},
      {"Type=File;Size=5; a=b;c.zip", Kind::kFile, "a=b;c.zip", 5},
      {"type=cdir;sizd=4096; .", Kind::kNone, ".", -1},
      {"type=pdir;sizd=4096; ..", Kind::kNone, "..", -1},
      {"type=OS.unix=slink:/pub/a.zip;size=7; link.zip", Kind::kLink, "link.zip", 7},
      {"type=OS.unix=symlink; loop", Kind::kLink, "loop", -1},
      {"size=3; nofacttype", Kind::kNone, "nofacttype", 3},
      {"type=file;size=x; badsize.zip\r", Kind::kFile, "badsize.zip", -1},
      {"type=file;size=1;", Kind::kNone, "", -1},
  };
  ExpectEntries(std::begin(cases), std::end(cases), ListingFormat::kMachine);
}

}  // namespace
}  // namespace kelvane
