/*
 * Cuts buffered control-connection bytes into lines and lines into replies: each Next call takes
 * whole lines until one completes a reply, leaving a partial line in the buffer. The state of an
 * open multi-line reply survives between calls, so a reply split over several reads still comes
 * out whole; Clear drops that state along with the bytes.
 */
#include "platform/ftp/ftp_reply_reader.h"

#include <QStringDecoder>

namespace kelvane {

namespace {

// The code of a line that begins "ddd " or "ddd-", else 0.
int LineCode(const QByteArray& line, char* separator) {
  if (line.size() < 3) return 0;
  for (int i = 0; i < 3; ++i) {
    if (line[i] < '0' || line[i] > '9') return 0;
  }
  // Only codes 100 to 599 count, so "600 x" yields 0.
  if (line[0] < '1' || line[0] > '5') return 0;
  *separator = line.size() > 3 ? line[3] : ' ';
  if (*separator != ' ' && *separator != '-') return 0;
  return line.left(3).toInt();
}

}  // namespace

QString DecodeReplyLine(const QByteArray& line) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(line);
  // One invalid sequence makes the whole line Latin-1.
  if (utf8.hasError()) return QString::fromLatin1(line);
  return text;
}

void FtpReplyReader::Append(const QByteArray& bytes) { buffer_.append(bytes); }

void FtpReplyReader::Clear() {
  buffer_.clear();
  multi_line_code_ = 0;
  inner_lines_.clear();
}

std::optional<QByteArray> FtpReplyReader::TakeLine() {
  const qsizetype end = buffer_.indexOf('\n');
  if (end < 0) return std::nullopt;
  QByteArray line = buffer_.left(end);
  buffer_.remove(0, end + 1);
  if (line.endsWith('\r')) line.chop(1);
  return line;
}

std::optional<FtpReply> FtpReplyReader::Next() {
  while (std::optional<QByteArray> line = TakeLine()) {
    char separator = ' ';
    const int code = LineCode(*line, &separator);
    if (multi_line_code_ != 0) {
      // Inside a multi-line reply only "ddd " with the opening code ends it;
      // every other line is text of the reply.
      if (code != multi_line_code_ || separator != ' ') {
        if (inner_lines_.size() < FtpReply::kMostInnerLines) {
          inner_lines_ << DecodeReplyLine(*line);
        }
        continue;
      }
      multi_line_code_ = 0;
    } else if (code == 0) {
      FtpReply bad;
      bad.last_line = DecodeReplyLine(*line);
      bad.text = bad.last_line;
      return bad;
    } else if (separator == '-') {
      multi_line_code_ = code;
      inner_lines_.clear();
      continue;
    }
    FtpReply reply;
    reply.inner_lines = std::move(inner_lines_);
    inner_lines_.clear();
    reply.code = code;
    reply.last_line = DecodeReplyLine(*line);
    // "226 Transfer complete." gives "Transfer complete."; a bare "226" gives empty text.
    reply.text = reply.last_line.mid(4);
    return reply;
  }
  return std::nullopt;
}

}  // namespace kelvane
