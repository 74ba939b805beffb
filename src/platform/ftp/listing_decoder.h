#pragma once

#include <QByteArray>
#include <QString>

namespace kelvane {

// Turns the bytes of a directory listing into text as they arrive. Each line is
// decoded as UTF-8 when it is valid UTF-8; otherwise its bytes past ASCII are
// held as raw-byte characters (see ftp_name_text.h), so one odd name does not
// garble its neighbours and is sent back byte for byte. A line is decoded only once it is
// complete, so a character split between two pieces still decodes.
class ListingDecoder {
 public:
  // The text of the complete lines that `bytes` finishes, line feeds included.
  QString Decode(const QByteArray& bytes);
  // The text of what is left: a last line without a line feed.
  QString Finish();
  // A line past this many bytes is no listing line; held, it would grow with
  // whatever the server sends.
  static constexpr qsizetype kLongestLine = 64 * 1024;
  // True once a line, complete or still being received, has grown past kLongestLine.
  bool LineTooLong() const { return too_long_; }

 private:
  QByteArray pending_;
  bool too_long_ = false;
};

}  // namespace kelvane
