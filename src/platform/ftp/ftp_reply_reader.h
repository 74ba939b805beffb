#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvane {

// One complete server reply: its three-digit code and its lines, the last one
// being the line that ends the reply ("226 Transfer complete.").
struct FtpReply {
  int code = 0;
  QString last_line;  // the final line, code included
  QString text;       // the final line's text after the code
  // Of a multi-line reply, the lines between its first and its last (FEAT's
  // list), at most kMostInnerLines of them.
  QStringList inner_lines;

  static constexpr int kMostInnerLines = 256;

  bool IsPreliminary() const { return code >= 100 && code < 200; }
  bool IsPositive() const { return code >= 200 && code < 400; }
};

// Cuts the bytes of the control connection into replies: single-line replies
// and multi-line ones ("123-first ... 123 last"), lines ending in CRLF or LF.
class FtpReplyReader {
 public:
  void Append(const QByteArray& bytes);
  // The next complete reply, if one is there. A line that begins no valid reply
  // gives a reply with code 0 so the caller can give up on the server.
  std::optional<FtpReply> Next();
  void Clear();
  // Bytes received that do not yet make a whole line.
  qsizetype PendingSize() const { return buffer_.size(); }

 private:
  std::optional<QByteArray> TakeLine();

  QByteArray buffer_;
  int multi_line_code_ = 0;  // the code of an open multi-line reply
  QStringList inner_lines_;  // of the open multi-line reply
};

// A reply's line as text: UTF-8 when valid, Latin-1 otherwise.
QString DecodeReplyLine(const QByteArray& line);

}  // namespace kelvane
