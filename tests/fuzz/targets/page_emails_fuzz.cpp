// The e-mail harvest: every address at most 254 characters; on inputs short
// enough that no link's text can reach the read limit, the same addresses as
// the routine read every link whole.
#include "core/outputs/page_emails.h"
#include "core/text/html_text.h"
#include "fuzz_support.h"

namespace {

using namespace kelvane;

QStringList WholeLinkAddresses(const QString& source) {
  QStringList addresses;
  qsizetype from = 0;
  while (true) {
    const qsizetype found = source.indexOf(QStringLiteral("MAILTO:"), from, Qt::CaseInsensitive);
    if (found < 0) break;
    from = found + 7;
    QStringView candidate = QStringView(source).sliced(from);
    const qsizetype quote = candidate.indexOf(u'"');
    if (quote >= 0) candidate = candidate.first(quote);
    if (candidate.contains(u'/') || candidate.contains(u'\\')) continue;
    const qsizetype at = candidate.indexOf(u'@');
    if (at < 0 || candidate.indexOf(u'.', at + 1) < 0) continue;
    const qsizetype underscore = candidate.indexOf(u'_', at + 1);
    if (underscore >= 0) candidate = candidate.first(underscore);
    const QString address = StripTags(candidate.toString());
    if (!address.isEmpty()) addresses << address;
  }
  return addresses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const QString page = input.Text();
  const QStringList addresses = PageEmailAddresses(page);
  for (const QString& address : addresses) FUZZ_CHECK(address.size() <= 254);
  if (page.size() <= PageEmails::kLinkReadLimit + 7) FUZZ_CHECK(addresses == WholeLinkAddresses(page));
  return 0;
}
