// The FTP control connection: the reply reader fed all at once and in the
// pieces a byte chooses gives the same replies; each reply's text goes
// through the PASV, EPSV and SIZE readers.
#include "fuzz_support.h"
#include "platform/ftp/ftp_reply_reader.h"
#include "platform/ftp/ftp_reply_values.h"

namespace {

using namespace kelvane;

QStringList Replies(FtpReplyReader& reader) {
  QStringList replies;
  while (const std::optional<FtpReply> reply = reader.Next()) {
    replies << QString::number(reply->code) + u'|' + reply->last_line + u'|' + reply->text;
    ParsePasvPort(reply->text);
    ParseEpsvPort(reply->text);
    const qint64 size = ParseSizeReply(reply->text);
    const qint64 announced = ParseAnnouncedSize(reply->text);
    FUZZ_CHECK(size >= -1 && announced >= -1);
    if (reply->code == 0) break;  // the caller gives up on the server
  }
  return replies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const uint32_t seed = input.Byte();
  const QByteArray bytes = input.RestBytes();

  FtpReplyReader whole;
  whole.Append(bytes);
  const QStringList whole_replies = Replies(whole);

  FtpReplyReader pieces;
  QStringList piece_replies;
  qsizetype start = 0;
  for (const qsizetype end : fuzz::PieceEnds(bytes.size(), seed)) {
    pieces.Append(bytes.mid(start, end - start));
    start = end;
    if (!piece_replies.isEmpty() && piece_replies.last().startsWith(u"0|")) continue;
    piece_replies += Replies(pieces);
  }
  FUZZ_CHECK(whole_replies == piece_replies);

  for (const QString& line : QString::fromLatin1(bytes).split(u'\n')) {
    ParsePasvPort(line);
    ParseEpsvPort(line);
    ParseSizeReply(line);
    ParseAnnouncedSize(line);
  }
  DecodeReplyLine(bytes);
  return 0;
}
