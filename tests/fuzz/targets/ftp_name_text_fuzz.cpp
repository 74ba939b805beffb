// A name of an FTP listing, as bytes from the server: decoded as a listing
// line, written as address text, and sent back. The text holds no control
// character and no raw-byte character, and it gives the server's bytes back.
#include "core/address/ftp_name_text.h"
#include "fuzz_support.h"
#include "platform/ftp/listing_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  QByteArray name = input.RestBytes();
  name.replace('\n', '_');  // a listing line ends at its line feed
  ListingDecoder decoder;
  const QString listed = decoder.Decode(name + '\n').chopped(1);
  const QString text = FtpNameText(listed);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    FUZZ_CHECK(u >= 0x20 && !(u >= 0x7f && u <= 0x9f));
    // A low surrogate only as the second half of a pair: a raw byte never stays.
    FUZZ_CHECK(!text[i].isLowSurrogate() || (i > 0 && text[i - 1].isHighSurrogate()));
  }
  FUZZ_CHECK(FtpPathBytes(text) == name);
  return 0;
}
