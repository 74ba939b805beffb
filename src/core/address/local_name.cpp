#include "core/address/local_name.h"

#include "core/address/url_toolkit.h"

namespace kelvane {

namespace {

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal text of the number plus one, for any count of digits.
QString PlusOne(QStringView digits) {
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.mid(1);
  QString number = digits.isEmpty() ? QStringLiteral("0") : digits.toString();
  qsizetype i = number.size() - 1;
  for (; i >= 0 && number[i] == u'9'; --i) number[i] = u'0';
  if (i < 0) {
    number.prepend(u'1');
  } else {
    number[i] = QChar(number[i].unicode() + 1);
  }
  return number;
}

// The e-mail address itself, as a text file: readable, and free of the ":"
// and "?" that file systems refuse or read otherwise.
QString MailtoLocalName(const QString& address) {
  QString name = AddressPath(address).mid(QStringView(u"mailto:").size()).toString();
  for (QChar& c : name) {
    if (c == u'/' || c == u'\\' || c == u':' || c == u'\0') c = u'_';
  }
  if (name.isEmpty()) name = QStringLiteral("mail");
  return name + QStringLiteral(".txt");
}

}  // namespace

QString LocalName(const QString& address) {
  if (IsMailtoAddress(address)) return MailtoLocalName(address);
  const QStringView path = AddressPath(address);
  const qsizetype cut = qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  QString name = path.mid(cut + 1).toString();
  name.replace(QChar(u'\0'), QChar(u'_'));
  if (name.isEmpty() || name == u"." || name == u"..") return QStringLiteral("index.html");
  return name;
}

QString NextCopyName(const QString& name) {
  // A name without an extension (a leading "." starts none) counts at its end.
  qsizetype insert_at = name.lastIndexOf(u'.');
  if (insert_at < 1) insert_at = name.size();
  const qsizetype copy = name.indexOf(u"_copy");
  if (copy < 0) return name.left(insert_at) + QStringLiteral("_copy1") + name.mid(insert_at);
  const qsizetype digits_from = copy + 5;
  qsizetype digits_to = digits_from;
  while (digits_to < name.size() && IsDigit(name[digits_to])) ++digits_to;
  const QStringView digits = QStringView(name).mid(digits_from, digits_to - digits_from);
  return name.left(copy) + QStringLiteral("_copy") + PlusOne(digits) + name.mid(insert_at);
}

QString UniqueLocalName(const QString& address, const NameExists& exists) {
  QString name = LocalName(address);
  while (exists(name)) name = NextCopyName(name);
  return name;
}

}  // namespace kelvane
