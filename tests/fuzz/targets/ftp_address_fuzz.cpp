// FTP address parsing: the first line is the address, the rest the e-mail
// address that stands in as the anonymous password.
#include "core/address/ftp_address.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvane;
  fuzz::Input input(data, size);
  const QString address = input.Line();
  const QString email = input.Rest();
  const FtpAddress parsed = ParseFtpAddress(address, email);
  FUZZ_CHECK(parsed.port >= -1);
  GetHostPart(address);
  GetPathPart(address);
  GetFilePart(address);
  int port = 0;
  QString user;
  QString password = email;
  GetLoginPart(address, &port, &user, &password);
  return 0;
}
