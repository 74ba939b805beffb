/*
 * Parses one HTTP response incrementally as a state machine. Feed walks the input, pulling whole
 * lines through TakeLine for the status line, header fields, chunk-size lines and trailers, and
 * copying body bytes straight into the caller's buffer. The state, the unfinished line in pending_
 * and the byte counters persist between Feed calls, so input may be split at any byte. StartBody
 * chooses the framing when the blank line ends the head, and FinishAtClose settles a body that
 * runs to the close or reports a cut-off one. Any error goes through Fail to kFailed, after which
 * Feed and FinishAtClose return false.
 */
#include "platform/http/http_response_parser.h"

#include <cstring>

namespace kelvane {
namespace {

// Longer lengths than this many digits may not fit in 63 bits.
constexpr qsizetype kMostLengthDigits = 18;
// 15 hex digits hold at most 60 bits, so a parsed chunk size always fits in qint64.
constexpr qsizetype kMostChunkSizeDigits = 15;
// Bounds a chunk-size line including any extensions after ';'; a longer line fails as malformed.
constexpr qsizetype kMostChunkLineBytes = 4096;
// Caps how much of a server-supplied value is echoed into an error message.
constexpr qsizetype kMostQuotedBytes = 40;

// Only space and tab count; HeadLine uses this to spot a folded continuation line.
bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Longer text is cut to kMostQuotedBytes bytes with "..." appended.
QByteArray Quoted(const QByteArray& text) {
  return text.size() <= kMostQuotedBytes ? text : text.left(kMostQuotedBytes) + "...";
}

// Signs, spaces and a "0x" prefix are rejected, and empty text is false, so a blank length or size
// never reads as zero.
bool AllDigits(const QByteArray& text, bool hex) {
  for (const char c : text) {
    const bool digit = (c >= '0' && c <= '9') ||
                       (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit) return false;
  }
  return !text.isEmpty();
}

}  // namespace

// Each loop turn performs one state step and advances `data`. When a step needs a whole line and
// the input ends first, the fragment stays in pending_ and the call returns true unless TakeLine
// failed on its limit. Body bytes are appended in the same call that parses the head, so one
// buffer may yield both.
bool HttpResponseParser::Feed(const char* data, qsizetype size, QByteArray* body) {
  const char* end = data + size;
  while (data < end) {
    QByteArray line;
    switch (state_) {
      case State::kHead:
        // The limit shrinks by what earlier head lines used, so the head as a whole, not each
        // line, is bounded by kMaxHeadBytes.
        if (!TakeLine(data, end, kMaxHeadBytes - head_bytes_, &line))
          return !Failed();
        if (!HeadLine(line)) return false;
        break;
      case State::kBodyLength:
      case State::kChunkData: {
        // The minimum is taken in 64 bits before narrowing, since left_ may exceed qsizetype; e.g.
        // left_ 10 with 4 bytes in hand takes 4 and leaves 6.
        const qsizetype take = qsizetype(qMin<qint64>(left_, end - data));
        body->append(data, take);
        data += take;
        left_ -= take;
        // A used-up chunk still needs its line ending; a used-up Content-Length body ends the
        // response, and any further byte is flagged on the next turn.
        if (left_ == 0) state_ = state_ == State::kChunkData ? State::kChunkDataEnd : State::kDone;
        break;
      }
      // Without framing every byte up to the close is body; FinishAtClose ends it.
      case State::kBodyToClose:
        body->append(data, end - data);
        data = end;
        break;
      case State::kChunkSize:
        if (!TakeLine(data, end, kMostChunkLineBytes, &line)) return !Failed();
        if (!ParseChunkSize(line)) return false;
        break;
      case State::kChunkDataEnd:
        // The limit of 3 lets a bare CRLF pass, while a longer line fails inside TakeLine with the
        // same message; a shorter non-empty remainder is caught just below.
        if (!TakeLine(data, end, 3, &line)) return !Failed();  // "\r\n" or "\n"
        if (!line.isEmpty()) return Fail(QStringLiteral("a chunk runs past its announced size"));
        state_ = State::kChunkSize;
        break;
      case State::kTrailers:
        if (!TakeLine(data, end, kMaxHeadBytes - trailer_bytes_, &line)) return !Failed();
        // The +2 counts the line ending as CRLF whether or not the CR came; trailer fields count
        // against the head limit but are not stored.
        trailer_bytes_ += line.size() + 2;
        if (line.isEmpty()) state_ = State::kDone;
        break;
      case State::kDone:
        // Bytes after the end are ignored but recorded, so LeavesConnectionReusable refuses the
        // connection.
        bytes_after_end_ = true;
        return true;
      case State::kFailed:
        return false;
    }
  }
  // Reached when the input ends between steps; true even though the response may not be complete
  // yet.
  return !Failed();
}

// A close-delimited body or surplus bytes rule reuse out. Every Connection field and each of its
// comma-separated tokens is checked case-insensitively, and "close" anywhere wins over
// "keep-alive"; any other version string is never reused.
bool HttpResponseParser::LeavesConnectionReusable() const {
  if (!Done() || ends_at_close_ || bytes_after_end_) return false;
  bool close = false;
  bool keep_alive = false;
  for (const auto& [name, value] : headers_) {
    if (name.compare("Connection", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& token : value.split(',')) {
      const QByteArray option = token.trimmed().toLower();
      close = close || option == "close";
      keep_alive = keep_alive || option == "keep-alive";
    }
  }
  if (close) return false;
  return version_ == "HTTP/1.1" || (version_ == "HTTP/1.0" && keep_alive);
}

// kBodyToClose is the only unfinished state a close properly ends; every other state before kDone
// turns the close into a failure naming where it came.
bool HttpResponseParser::FinishAtClose() {
  switch (state_) {
    case State::kDone:
      return true;
    case State::kBodyToClose:
      state_ = State::kDone;
      return true;
    case State::kFailed:
      return false;
    case State::kHead:
      // No status line and no partial bytes means nothing was answered; otherwise the head was cut
      // off. After an interim 1xx status_ is back to 0, so a close then also reads as no answer.
      return Fail(status_ == 0 && pending_.isEmpty()
                      ? QStringLiteral("the server closed the connection without an answer")
                      : QStringLiteral("the server closed the connection inside the header"));
    case State::kBodyLength:
      return Fail(QStringLiteral("the server closed the connection %1 bytes before the end")
                      .arg(left_));
    // Covers the chunk-size, chunk-data, chunk-end and trailer states.
    default:
      return Fail(QStringLiteral("the server closed the connection before the last chunk"));
  }
}

// Searches from the back so the last field of a repeated name wins.
QByteArray HttpResponseParser::Header(const QByteArray& name) const {
  for (auto it = headers_.crbegin(); it != headers_.crend(); ++it)
    if (it->first.compare(name, Qt::CaseInsensitive) == 0) return it->second;
  return {};
}

// Collects every value in arrival order, for fields such as Set-Cookie that cannot be merged.
QByteArrayList HttpResponseParser::Headers(const QByteArray& name) const {
  QByteArrayList values;
  for (const auto& [key, value] : headers_)
    if (key.compare(name, Qt::CaseInsensitive) == 0) values << value;
  return values;
}

// Always returns false so callers can write return Fail(...); the unfinished line is dropped
// because nothing more is parsed.
bool HttpResponseParser::Fail(const QString& reason) {
  state_ = State::kFailed;
  error_ = reason;
  pending_.clear();
  return false;
}

// Consumes bytes up to and including the next LF, or all the remaining input when there is none,
// gathering them in pending_ across calls. The limit is checked on pending_ plus the new bytes
// before appending, so an endless line fails without growing pending_ past the limit. On success a
// CR before the LF is removed and pending_ is left empty.
bool HttpResponseParser::TakeLine(const char*& data, const char* end, qsizetype limit,
                                  QByteArray* line) {
  const char* newline = static_cast<const char*>(std::memchr(data, '\n', size_t(end - data)));
  const qsizetype take = (newline != nullptr ? newline : end) - data;
  // The message is chosen by the state that asked for the line.
  if (pending_.size() + take > limit) {
    if (state_ == State::kChunkDataEnd)
      return Fail(QStringLiteral("a chunk runs past its announced size"));
    if (state_ == State::kChunkSize) return Fail(QStringLiteral("a chunk size line is malformed"));
    return Fail(QStringLiteral("the response header is larger than %1 KiB").arg(kMaxHeadBytes / 1024));
  }
  pending_.append(data, take);
  data += take;
  if (newline == nullptr) return false;
  // Skips the LF itself; it is not part of the line.
  ++data;
  if (pending_.endsWith('\r')) pending_.chop(1);
  *line = std::move(pending_);
  pending_ = QByteArray();
  return true;
}

bool HttpResponseParser::HeadLine(const QByteArray& line) {
  // The +2 stands for the line ending; this running total narrows the limit passed to TakeLine for
  // the next head line.
  head_bytes_ += line.size() + 2;
  // The first line of every response, including one after an interim answer, is the status line.
  if (status_ == 0) return ParseStatusLine(line);
  if (line.isEmpty()) {
    // An interim answer (100 Continue) comes before the real one.
    if (status_ < 200) {
      status_ = 0;
      headers_.clear();
      return true;
    }
    return StartBody();
  }
  // Joined to the last field with one space; a folded line before any field fails.
  if (IsSpace(line.front())) {  // an old-style continuation of the previous field
    if (headers_.isEmpty()) return Fail(QStringLiteral("the response header is malformed"));
    headers_.last().second += ' ' + line.trimmed();
    return true;
  }
  const qsizetype colon = line.indexOf(':');
  // A missing colon or an empty name (colon at 0) is malformed.
  if (colon <= 0) return Fail(QStringLiteral("the response header is malformed"));
  // Duplicates are kept in order, which Header and Headers rely on.
  headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
  return true;
}

bool HttpResponseParser::ParseStatusLine(const QByteArray& line) {
  // "HTTP/1.1 200 OK"; the reason may be empty.
  const bool shaped = line.startsWith("HTTP/") && line.size() >= 12 && line[8] == ' ' &&
                      AllDigits(line.mid(9, 3), false) &&
                      (line.size() == 12 || line[12] == ' ');
  // E.g. "HTTP/1.1 200 OK" passes with version "HTTP/1.1", status 200 and reason "OK"; a 12-byte
  // "HTTP/1.1 200" leaves the reason empty.
  if (!shaped) return Fail(QStringLiteral("the server's answer is not HTTP"));
  status_ = line.mid(9, 3).toInt();
  version_ = line.left(8);
  reason_ = line.mid(13).trimmed();
  // Digits such as "099" pass the shape check but are no status.
  if (status_ < 100) return Fail(QStringLiteral("the server's answer is not HTTP"));
  return true;
}

bool HttpResponseParser::StartBody() {
  // These statuses carry no body whatever the headers say.
  if (status_ == 204 || status_ == 304) {
    state_ = State::kDone;
    return true;
  }
  // Transfer-Encoding takes precedence over Content-Length; only the last such field is read, and
  // only exactly "chunked" is accepted, so a list such as "gzip, chunked" fails.
  const QByteArray coding = Header("Transfer-Encoding").trimmed().toLower();
  if (!coding.isEmpty()) {
    if (coding != "chunked")
      return Fail(QStringLiteral("unsupported transfer coding \"%1\"")
                      .arg(QString::fromLatin1(Quoted(coding))));
    state_ = State::kChunkSize;
    return true;
  }
  // Repeated fields or a list must all say the same count.
  for (const auto& [name, value] : headers_) {
    if (name.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& item : value.split(',')) {
      const QByteArray digits = item.trimmed();
      // The digit cap keeps toLongLong from overflowing; e.g. "5, 5" sets 5 twice and passes,
      // while "5, 6" fails on the second item.
      const bool valid = AllDigits(digits, false) && digits.size() <= kMostLengthDigits;
      const qint64 length = valid ? digits.toLongLong() : -1;
      if (!valid || (content_length_ >= 0 && length != content_length_))
        return Fail(QStringLiteral("invalid Content-Length \"%1\"")
                        .arg(QString::fromLatin1(Quoted(value))));
      content_length_ = length;
    }
  }
  // With no Content-Length the body runs to the close, which also rules out reuse.
  if (content_length_ < 0) {
    ends_at_close_ = true;
    state_ = State::kBodyToClose;
  } else {
    left_ = content_length_;
    // A zero length ends at once, since Feed may never run again without further bytes.
    state_ = left_ == 0 ? State::kDone : State::kBodyLength;
  }
  return true;
}

bool HttpResponseParser::ParseChunkSize(const QByteArray& line) {
  const qsizetype semicolon = line.indexOf(';');  // chunk extensions are ignored
  const QByteArray digits = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
  if (!AllDigits(digits, true) || digits.size() > kMostChunkSizeDigits)
    return Fail(QStringLiteral("invalid chunk size \"%1\"")
                    .arg(QString::fromLatin1(Quoted(line))));
  // E.g. "1a" gives 26 bytes.
  left_ = digits.toLongLong(nullptr, 16);
  // A zero-size chunk is the last one; trailers follow until an empty line.
  state_ = left_ == 0 ? State::kTrailers : State::kChunkData;
  return true;
}

}  // namespace kelvane
