// A crawl's directory listing, as bytes from the server: decoded in one
// piece, and again in the pieces a byte chooses, then parsed as a connection
// of the crawl hands it over. Both give the same text, the same elements and
// the same queued directories.
#include "core/ftpcrawl/directory_queue.h"
#include "core/ftpcrawl/listing_parser.h"
#include "core/harvest/current_page.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/type_icons.h"
#include "core/run/operations.h"
#include "core/run/status_model.h"
#include "core/run/user_settings.h"
#include "fuzz_support.h"
#include "platform/ftp/listing_decoder.h"

namespace {

using namespace kelvane;

// Takes the text after the last dot, in upper case. Only names that hold a dot and end in ZIP, TXT
// or GIF count: "a.zip" gives "ZIP", a bare "zip" gives empty, and "a.tar.gz" gives empty.
QString WantedType(const QString& name) {
  const QString type = name.section(u'.', -1).toUpper();
  return name.contains(u'.') && (type == "ZIP" || type == "TXT" || type == "GIF") ? type
                                                                                  : QString();
}

// Each Crawl owns its own rows, queue and parser, so the whole run and the piecewise run share no
// state. Members are built in declaration order, so the row lists, icons and status must stay
// above the ElementList and DirectoryQueue that take them, and those above the parser.
struct Crawl {
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  StatusModel status;
  RowList element_rows;
  RowList queue_rows;
  NoTypeIcons icons;
  ElementList elements{element_rows, icons, status};
  DirectoryQueue queue{queue_rows};
  ListingParser parser{operations, queue, elements, WantedType};
  QString text;

  // Both crawls get the same site and start directory, so any difference in their results comes
  // from how the bytes were split.
  Crawl() {
    parser.SetSite(QStringLiteral("ftp.example"), 2121, QStringLiteral("anonymous"));
    parser.SetCurrentFtpDir(QStringLiteral("/pub"));
  }
  // Piece only collects decoded text. End hands all of it to the parser in one call, so only the
  // decoder sees the pieces.
  void Piece(const QString& piece) { text += piece; }
  void End() { parser.TakeListing(text, true); }
  QStringList Rows(const RowList& list) const {
    QStringList out;
    for (int row = 0; row < list.Count(); ++row)
      out << list.Text(row) + u'\t' + list.SecondText(row);
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnsureApplication();
  fuzz::Input input(data, size);
  // The first byte seeds PieceEnds, which chooses where the listing is cut for the second decoder.
  const uint32_t seed = input.Byte();
  const QByteArray listing = input.RestBytes();

  Crawl whole;
  ListingDecoder whole_decoder;
  whole.Piece(whole_decoder.Decode(listing));
  // Finish comes after the last Decode in both runs, so any text the decoder has not yet given out
  // is counted in both.
  whole.Piece(whole_decoder.Finish());
  whole.End();

  Crawl pieces;
  ListingDecoder piece_decoder;
  qsizetype start = 0;
  for (const qsizetype end : fuzz::PieceEnds(listing.size(), seed)) {
    pieces.Piece(piece_decoder.Decode(listing.mid(start, end - start)));
    start = end;
  }
  pieces.Piece(piece_decoder.Finish());
  pieces.End();

  // The text is compared first: if decoding differs, the row checks below would fail for that
  // reason alone.
  FUZZ_CHECK(whole.text == pieces.text);
  FUZZ_CHECK(whole.Rows(whole.element_rows) == pieces.Rows(pieces.element_rows));
  FUZZ_CHECK(whole.Rows(whole.queue_rows) == pieces.Rows(pieces.queue_rows));
  FUZZ_CHECK(whole.parser.CurrentFtpDir() == pieces.parser.CurrentFtpDir());
  return 0;
}
