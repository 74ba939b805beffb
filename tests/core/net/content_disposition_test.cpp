// The name a Content-Disposition header suggests, and the stored name made from it.
#include <gtest/gtest.h>

#include "core/address/local_name.h"
#include "core/net/content_disposition.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

TEST(ContentDisposition, ReadsTheNameInEachFormServersSend) {
  const struct {
    QByteArray value;
    QString name;  // as the server wrote it; empty: none
  } cases[] = {
      {"attachment; filename=report.pdf", "report.pdf"},
      {"attachment; filename=\"annual report.pdf\"", "annual report.pdf"},
      {"inline; filename=\"a.txt\"", "a.txt"},
      {"attachment;filename=plain.zip", "plain.zip"},
      {"ATTACHMENT; FileName = \"up.gif\" ", "up.gif"},
      {"attachment; filename=\"with \\\"quotes\\\".txt\"", "with \"quotes\".txt"},
      {"attachment; filename=\"semi;colon.txt\"; size=3", "semi;colon.txt"},
      {"attachment; size=3; filename=last.txt", "last.txt"},
      // filename* wins, before or after filename.
      {"attachment; filename*=UTF-8''%E2%82%AC%20rates.pdf", "\u20ac rates.pdf"},
      {"attachment; filename=\"fallback.pdf\"; filename*=utf-8''na%C3%AFve.pdf", "na\u00efve.pdf"},
      {"attachment; filename*=UTF-8'en'x.pdf; filename=\"fallback.pdf\"", "x.pdf"},
      {"attachment; filename*=iso-8859-1''caf%E9.txt", "caf\u00e9.txt"},
      // UTF-8 sent raw in a plain filename, and Latin-1 bytes that are not UTF-8.
      {"attachment; filename=\"stra\xc3\x9f" "e.txt\"", "stra\u00dfe.txt"},
      {"attachment; filename=\"caf\xe9.txt\"", "caf\u00e9.txt"},
      // A filename* that cannot be read leaves the plain one.
      {"attachment; filename*=UTF-8''bad%zz.pdf; filename=ok.pdf", "ok.pdf"},
      {"attachment; filename*=UTF-8''cut%4", ""},
      {"attachment; filename*=UTF-8''%FF%FE.txt; filename=ok.pdf", "ok.pdf"},
      {"attachment; filename*=koi8-r''x.txt; filename=ok.pdf", "ok.pdf"},
      {"attachment; filename*=no-quotes.txt", ""},
      // No name at all, or none that can be read.
      {"", ""},
      {"attachment", ""},
      {"attachment; filename", ""},
      {"attachment; filename=", ""},
      {"attachment; filename=\"\"", ""},
      {"attachment; filename=\"unterminated.txt", ""},
      {"attachment; name=\"field\"", ""},
      {";;;;=;=\"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContentDispositionName(c.value), c.name) << c.value.toStdString();
  }
}

// Whatever the server suggests, the stored name is one plain name of the
// destination folder, or none.
TEST(ContentDisposition, HostileNamesBecomeOnePlainNameOrNone) {
  const struct {
    QByteArray value;
    QString stored;  // empty: the address names the file
  } cases[] = {
      {"attachment; filename=\"../../x\"", "x"},
      {"attachment; filename=\"/etc/passwd\"", "passwd"},
      {"attachment; filename=\"..\\\\..\\\\win.ini\"", "win.ini"},
      {"attachment; filename*=UTF-8''..%2F..%2Fescape.sh", "escape.sh"},
      {"attachment; filename*=UTF-8''%2E%2E", ""},
      {"attachment; filename=\"dir/\"", ""},
      {"attachment; filename=\"..\"", ""},
      {"attachment; filename=\".\"", ""},
      {"attachment; filename=\"   \"", ""},
      {"attachment; filename=\"  padded.txt  \"", "padded.txt"},
      {"attachment; filename*=UTF-8''bell%07%0A%0Dname%C2%85.txt", "bell___name_.txt"},
      {"attachment; filename=\"tab\there.txt\"", "tab_here.txt"},
      {"attachment; filename*=UTF-8''nul%00.txt", "nul_.txt"},
      {"attachment; filename=\".hidden\"", ".hidden"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameFromServer(ContentDispositionName(c.value)), c.stored) << c.value.toStdString();
  }
}

}  // namespace
}  // namespace kelvane
