/*
 * Feeds whole directory listings to ListingParser and checks what it does with each entry. Wanted
 * files become element rows of "address TYPE". Directories go to the DirectoryQueue as FTP paths.
 * The fixture wires real ElementList, DirectoryQueue and FileTypeCatalogue objects together, and
 * the parser asks the catalogue for each file name's wanted type. SetSite and SetCurrentFtpDir set
 * what addresses are built from, so they come before a listing. Further tests cover machine
 * listings, the depth limit, listings that repeat an ancestor's, stops, and listings cut short.
 */
#include "core/ftpcrawl/listing_parser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTimeZone>
#include <QTemporaryDir>

#include "core/ftpcrawl/directory_queue.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/setup/file_type_catalogue.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

// A parser over real lists and a catalogue that wants txt and zip files.
class ListingParserTest : public ::testing::Test {
 protected:
  // The catalogue file is written before LoadCatalogue reads it. Each line holds an extension, a
  // tab and a flag; going by the expected rows, txt and zip names become rows and exe names do
  // not.
  void SetUp() override {
    QFile file(dir_.filePath("Filetypes.lst"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("txt\t1\nzip\t1\nexe\t0\n");
    file.close();
    catalogue_.LoadCatalogue();
    parser_.SetSite("host", 21, "anonymous");
    parser_.SetCurrentFtpDir("/pub");
  }

  // One listing, its text as the connection gathered it from the given pieces.
  void Listing(const QStringList& pieces, bool completed = true) {
    // The pieces are joined here, so the parser always receives one text. completed = false marks
    // a listing that ended early.
    parser_.TakeListing(pieces.join(QString()), completed);
  }
  // "address TYPE" per element row, in list order.
  QStringList Elements() const {
    QStringList out;
    for (int row = 0; row < elements_rows_.Count(); ++row) {
      // Text and SecondText are a row's two fields, the address and the type; a TAB inside the
      // address would make a third, hence the %09 case.
      out << elements_rows_.Text(row) + ' ' + elements_rows_.SecondText(row);
    }
    return out;
  }
  QStringList Queued() const {
    QStringList out;
    // Queued directories, as the FTP paths the queue holds.
    for (int row = 0; row < queue_rows_.Count(); ++row) out << queue_rows_.Text(row);
    return out;
  }

  QTemporaryDir dir_;
  Operations operations_;
  // Members are built in declaration order, so that order matters. dir_ comes before catalogue_
  // and path_-style uses of it. The row lists come before the ElementList and DirectoryQueue that
  // write into them, and all of these come before parser_.
  FileTypeCatalogue catalogue_{operations_, dir_.filePath("Filetypes.lst")};
  RowList elements_rows_;
  RowList queue_rows_;
  NoTypeIcons icons_;
  StatusModel status_;
  ElementList elements_{elements_rows_, icons_, status_};
  DirectoryQueue queue_{queue_rows_};
  // The lambda is the parser's wanted-type lookup, called with each file name. Going by the cases,
  // a name the catalogue does not want, or one without an extension, gives no row.
  ListingParser parser_{operations_, queue_, elements_,
                        [this](const QString& name) { return catalogue_.GetWantedType(name); }};
};

TEST_F(ListingParserTest, SortsListingLines) {
  const struct {
    const char* what;
    QStringList pieces;
    QStringList elements;
    QStringList queued;
  } cases[] = {
      {"unix file",
       {"-rw-r--r--   1 ftp  ftp  1234 Mar 15 12:00 readme.txt\r\n"},
       {"ftp://host/pub/readme.txt TXT"},
       {}},
      {"unix directory",
       {"drwxr-xr-x   2 ftp  ftp   512 Jan 01  2000 incoming\r\n"},
       {},
       {"/pub/incoming"}},
      {"only the summary line is dropped, not names holding \"total\"",
       {"total 1234\n-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 subtotal.zip\n"
        "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 totals\n"},
       {"ftp://host/pub/subtotal.zip ZIP"},
       {"/pub/totals"}},
      {"leading and trailing blanks stay in names",
       {"-rw-r--r-- 1 0 0 829 Dec 16 18:09   lead.zip\n"
        "drwxr-xr-x 2 0 0 4096 Dec 16 18:09   leaddir\n"
        "drwxr-xr-x 2 0 0 4096 Dec 16 18:09 traildir  \r\n"},
       {"ftp://host/pub/  lead.zip ZIP"},
       {"/pub/  leaddir", "/pub/traildir  "}},
      {"a TAB in a name is written as %09, so the row keeps two fields",
       {"-rw-r--r-- 1 0 0 1 Dec 16 18:09 a\tb.zip\n"},
       {"ftp://host/pub/a%09b.zip ZIP"},
       {}},
      {"dot names are neither queued nor listed",
       {"drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 .\n"
        "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 ..\n"
        "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 .git\n"
        "-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 .hidden.txt\n"},
       {},
       {}},
      {"names with blanks stay whole",
       {"-rw-r--r--   1 ftp  ftp  99 Mar 15 12:00 my notes.txt\n"
        "drwxr-xr-x   2 ftp  ftp  512 Mar 15 12:00 old  stuff\n"},
       {"ftp://host/pub/my notes.txt TXT"},
       {"/pub/old  stuff"}},
      {"a symbolic link is judged by its own name and never followed",
       {"lrwxrwxrwx 1 ftp ftp 7 Mar 15 12:00 latest.zip -> new.zip\n"
        "lrwxrwxrwx 1 ftp ftp 7 Mar 15 12:00 docs -> /pub/docs\n"
        "lrwxrwxrwx 1 ftp ftp 7 Mar 15 12:00 latest -> new.zip\n"},
       {"ftp://host/pub/latest.zip ZIP"},
       {}},
      {"DOS-style lines: directories and whole names",
       {"04-27-00  12:09PM       <DIR>          incoming\r\n"
        "12-16-26  06:09PM  1995 my notes.zip\r\n"
        "12-16-26 06:09PM <DIR> d.zip\r\n"
        "04-27-00  12:09PM                 1234 readme.txt\r\n"},
       {"ftp://host/pub/my notes.zip ZIP", "ftp://host/pub/readme.txt TXT"},
       {"/pub/incoming", "/pub/d.zip"}},
      {"upper-case D is no directory; unwanted types are dropped",
       {"Drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 upper\n"
        "-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 setup.exe\n"
        "-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 noextension\n"},
       {},
       {}},
      {"a line split across pieces",
       {"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 rea", "dme.txt\r", "\n-rw-r--r-- 1 ftp ftp 1",
        "0 Mar 15 12:00 b.zip\n"},
       {"ftp://host/pub/readme.txt TXT", "ftp://host/pub/b.zip ZIP"},
       {}},
      {"a last line without a line feed",
       {"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 b.txt"},
       {"ftp://host/pub/a.txt TXT", "ftp://host/pub/b.txt TXT"},
       {}},
      {"directories differing in letter case are both queued, a repeat once",
       {"drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 Docs\n"
        "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 docs\n"
        "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 Docs\n"},
       {},
       {"/pub/Docs", "/pub/docs"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty rows and an empty queue, and sets "/pub" again, so no case sees
    // what an earlier one listed or queued.
    elements_rows_.Clear();
    queue_.Clear();
    parser_.SetCurrentFtpDir("/pub");
    Listing(c.pieces);
    EXPECT_EQ(Elements(), c.elements);
    EXPECT_EQ(Queued(), c.queued);
  }
}

TEST_F(ListingParserTest, MachineListingsGiveExactNamesAndSizes) {
  // Switching the format makes TakeListing read each line as facts instead of columns.
  parser_.SetFormat(ListingFormat::kMachine);
  Listing({"type=cdir;sizd=4096; .\r\n"
           "type=file;size=829;modify=20261216180900;   lead.zip\r\n"
           "type=dir;sizd=4096; my dir \r\n"
           "type=OS.unix=slink:/pub/x;size=3; link.zip\r\n"
           "type=OS.unix=slink:/pub; linkdir\r\n"});
  // "." is dropped. A link with a size fact is judged by its own name, so link.zip is listed.
  // "linkdir" has no wanted extension and is neither listed nor queued. The directory "my dir "
  // keeps its trailing blank.
  EXPECT_EQ(Elements(),
            QStringList({"ftp://host/pub/  lead.zip ZIP", "ftp://host/pub/link.zip ZIP"}));
  EXPECT_EQ(Queued(), QStringList({"/pub/my dir "}));
  // Listed looks up what the listing recorded for an address: the size fact, and the modify fact
  // read as a UTC time. An entry without a modify fact has an invalid time, and an address never
  // listed has size -1.
  EXPECT_EQ(parser_.Listed("ftp://host/pub/  lead.zip").size, 829);
  EXPECT_EQ(parser_.Listed("ftp://host/pub/  lead.zip").modified,
            QDateTime(QDate(2026, 12, 16), QTime(18, 9), QTimeZone::utc()));
  EXPECT_FALSE(parser_.Listed("ftp://host/pub/link.zip").modified.isValid());
  EXPECT_EQ(parser_.Listed("ftp://host/pub/link.zip").size, 3);
  EXPECT_EQ(parser_.Listed("ftp://host/pub/other.zip").size, -1);
}

// A DOS listing cannot show a link: a link to "." or ".." looks like a
// directory, and its listing is the same as an ancestor's.
TEST_F(ListingParserTest, ListingSameAsAnAncestorsAddsNothing) {
  // The root lists "loop" as a directory. Listing "/loop" returns the same text, so it is taken as
  // a copy of an ancestor's listing: neither a second a.zip nor "/loop/loop" is added. "/other",
  // whose text differs, is handled as usual.
  const QString root_listing = "04-27-00  12:09PM       <DIR>          loop\r\n"
                               "04-27-00  12:09PM                    5 a.zip\r\n";
  parser_.SetCurrentFtpDir("/");
  Listing({root_listing});
  parser_.SetCurrentFtpDir("/loop");
  Listing({root_listing});
  parser_.SetCurrentFtpDir("/other");
  Listing({"04-27-00  12:09PM                    5 b.zip\r\n"});
  EXPECT_EQ(Elements(), QStringList({"ftp://host/a.zip ZIP", "ftp://host/other/b.zip ZIP"}));
  EXPECT_EQ(Queued(), QStringList({"/loop"}));
}

TEST_F(ListingParserTest, DirectoriesBeyondTheDepthLimitAreReportedNotQueued) {
  QString deep;
  // kDepthLimit levels of "/d" put the current directory at the limit. Its subdirectory "deeper"
  // would go one level past it, so it is not queued. Files at this level are still listed, and
  // exactly one warning is recorded.
  for (int level = 0; level < ListingParser::kDepthLimit; ++level) deep += "/d";
  parser_.SetCurrentFtpDir(deep);
  Listing({"drwxr-xr-x 2 0 0 4096 Dec 16 18:09 deeper\n"
           "-rw-r--r-- 1 0 0 1 Dec 16 18:09 kept.zip\n"});
  EXPECT_TRUE(Queued().isEmpty());
  EXPECT_EQ(Elements(), QStringList({"ftp://host" + deep + "/kept.zip ZIP"}));
  ASSERT_EQ(parser_.Warnings().size(), 1);
  // The warning names the directory with a trailing "/" before the colon.
  EXPECT_TRUE(parser_.Warnings().first().startsWith(deep + "/:"));
}

TEST_F(ListingParserTest, AddressCarriesUserAndPortButNoPassword) {
  // A user other than anonymous appears before "@", and a port other than 21 after the host. An
  // IPv6 host is put in brackets, and "/./" steps of the current directory are dropped. No
  // password is part of any address.
  parser_.SetSite("host", 2121, "alice");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n"});
  parser_.SetSite("::1", 2121, "anonymous");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 v6.txt\n"});
  parser_.SetSite("host", 21, "anonymous");
  parser_.SetCurrentFtpDir("/./pub/./sub");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 b.txt\n"});
  EXPECT_EQ(Elements(), QStringList({"ftp://alice@host:2121/pub/a.txt TXT",
                                     "ftp://[::1]:2121/pub/v6.txt TXT",
                                     "ftp://host/pub/sub/b.txt TXT"}));
}

// Rows keep the site's scheme, so that their retrieval is secured as the crawl was.
TEST_F(ListingParserTest, AddressCarriesTheSitesScheme) {
  parser_.SetSite("host", 990, "anonymous", "ftps://");
  parser_.SetCurrentFtpDir("/pub");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n"});
  parser_.SetSite("host", 21, "anonymous", "ftpes://");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 b.txt\n"});
  parser_.SetSite("host", 21, "anonymous", "ftps://");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 c.txt\n"});
  EXPECT_EQ(Elements(), QStringList({"ftps://host/pub/a.txt TXT", "ftpes://host/pub/b.txt TXT",
                                     "ftps://host:21/pub/c.txt TXT"}));
}

TEST_F(ListingParserTest, LastLineIsNotGluedToTheNextListing) {
  // A completed listing whose last line has no line feed still gives that line, and none of it is
  // held back to start the next listing's text.
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt"});
  parser_.SetCurrentFtpDir("/other");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 b.txt\n"});
  EXPECT_EQ(Elements(),
            QStringList({"ftp://host/pub/a.txt TXT", "ftp://host/other/b.txt TXT"}));
}

TEST_F(ListingParserTest, FailedListingDropsItsCutLastLine) {
  // The listing did not complete, so its unterminated last piece ("...12:00 1") is neither parsed
  // nor kept.
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n-rw-r--r-- 1 ftp ftp 10 Mar 15 1"},
          false);
  EXPECT_EQ(Elements(), QStringList({"ftp://host/pub/a.txt TXT"}));
  // Nothing of it is glued to the next listing.
  parser_.SetCurrentFtpDir("/other");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 b.txt\n"});
  EXPECT_EQ(Elements(),
            QStringList({"ftp://host/pub/a.txt TXT", "ftp://host/other/b.txt TXT"}));
}

TEST_F(ListingParserTest, NothingHappensAfterAStopOrWithoutADirectory) {
  {
    // The stop is requested inside this operation's scope, and TakeListing adds nothing while it
    // holds. The block ends that scope before the next part opens its own.
    OperationScope stopped_crawl(operations_);
    operations_.RequestStop();
    Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n"
             "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 sub\n"});
    EXPECT_TRUE(Elements().isEmpty());
    EXPECT_TRUE(Queued().isEmpty());
  }
  OperationScope next_crawl(operations_);

  // An empty current directory likewise makes the listing add neither rows nor directories.
  parser_.SetCurrentFtpDir("");
  Listing({"-rw-r--r-- 1 ftp ftp 10 Mar 15 12:00 a.txt\n"
           "drwxr-xr-x 2 ftp ftp 512 Jan 01 2000 sub\n"});
  EXPECT_TRUE(Elements().isEmpty());
  EXPECT_TRUE(Queued().isEmpty());
}

}  // namespace
}  // namespace kelvane
