#include "core/address/local_name.h"

#include <QCryptographicHash>
#include <QList>
#include <QStringDecoder>

#include "core/address/address_kind.h"
#include "core/address/url_toolkit.h"
#include "core/text/control_characters.h"
#include "core/text/decode_percent.h"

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
    if (c == u'/' || c == u'\\' || c == u':' || IsControlCharacter(c.unicode())) c = u'_';
  }
  if (name.isEmpty()) name = QStringLiteral("mail");
  return name + QStringLiteral(".txt");
}

// How many bytes the UTF-8 character that `lead` begins has; 0 for no lead byte.
int Utf8Length(int lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// The character the escapes at `at` spell in UTF-8, and how much text they
// take; an empty character when they spell none.
QString EscapedCharacter(QStringView text, qsizetype at, qsizetype* taken) {
  const int length = Utf8Length(EscapedByte(text, at));
  QByteArray bytes;
  for (int i = 0; i < length; ++i) {
    const int byte = EscapedByte(text, at + 3 * i);
    if (byte < 0) return QString();
    bytes += char(byte);
  }
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString character = utf8.decode(bytes);
  if (bytes.isEmpty() || utf8.hasError()) return QString();
  *taken = 3 * length;
  return character;
}

// The file name a name of an address stands for: its escapes decoded as
// UTF-8, except where they would give a "/", a NUL or a control character,
// which stay escaped on the web; an FTP server's control characters (its names
// are bytes, and a row writes them escaped) become "_" like raw ones.
QString StoredName(QStringView text, bool from_ftp) {
  QString name;
  name.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    qsizetype taken = 0;
    const QString decoded = EscapedCharacter(text, i, &taken);
    if (decoded.isEmpty()) {
      name += IsControlCharacter(text[i].unicode()) ? QChar(u'_') : text[i];
      ++i;
      continue;
    }
    const char32_t c = decoded.toUcs4().value(0);
    if (c == u'/' || (IsControlCharacter(c) && !from_ftp)) {
      name += text.sliced(i, taken);
    } else {
      name += IsControlCharacter(c) ? QString(u'_') : decoded;
    }
    i += taken;
  }
  return name;
}

}  // namespace

QString LocalName(const QString& address) {
  if (IsMailtoAddress(address)) return MailtoLocalName(address);
  // An FTP row names its file exactly: "?" and "#" are part of the name there.
  const bool from_ftp = Classify(address) == AddressKind::Ftp;
  QStringView path = from_ftp ? QStringView(address) : AddressPath(address);
  if (!from_ftp) path = path.left(path.indexOf(u'#'));
  const qsizetype cut = from_ftp ? path.lastIndexOf(u'/')
                                 : qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  const QString name = StoredName(path.mid(cut + 1), from_ftp);
  if (name.isEmpty() || name == u"." || name == u"..") return QStringLiteral("index.html");
  return name;
}

QString NameFromServer(const QString& suggested) {
  const qsizetype cut = qMax(suggested.lastIndexOf(u'/'), suggested.lastIndexOf(u'\\'));
  QString name = suggested.mid(cut + 1);
  for (QChar& c : name) {
    if (IsControlCharacter(c.unicode())) c = u'_';
  }
  name = name.trimmed();
  if (name == u"." || name == u"..") return QString();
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

QString FitFileName(const QString& name) {
  const auto bytes = [](QStringView text) { return text.toUtf8().size(); };
  if (bytes(name) <= kLongestFileNameBytes) return name;
  qsizetype kept_from = name.lastIndexOf(u'.');
  if (kept_from < 1) kept_from = name.size();
  const qsizetype copy = name.indexOf(u"_copy");
  if (copy > 0 && copy < kept_from) kept_from = copy;
  // An "extension" of half the room is no extension: then the end goes too.
  if (bytes(QStringView(name).mid(kept_from)) > kLongestFileNameBytes / 2) kept_from = name.size();
  const QStringView tail = QStringView(name).mid(kept_from);
  QStringView head = QStringView(name).left(kept_from);
  qsizetype room = kLongestFileNameBytes - bytes(tail);
  qsizetype head_end = 0;
  while (head_end < head.size()) {
    const qsizetype width = head[head_end].isHighSurrogate() && head_end + 1 < head.size() ? 2 : 1;
    const qsizetype size = bytes(head.mid(head_end, width));
    if (size > room) break;
    room -= size;
    head_end += width;
  }
  return head.left(head_end).toString() + tail.toString();
}

QString StagingName(const QString& final_name, int attempt) {
  const QString suffix = QStringLiteral(".part") + (attempt > 0 ? QString::number(attempt) : QString());
  const QString name = final_name + suffix;
  constexpr qsizetype kRecordSuffixBytes = 5;  // ".meta"
  if (name.toUtf8().size() + kRecordSuffixBytes <= kLongestFileNameBytes) return name;
  const QByteArray digest =
      QCryptographicHash::hash(final_name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral(".kelvane-") + QString::fromLatin1(digest) + suffix;
}

QString UniqueLocalName(const QString& address, const NameExists& exists) {
  QString name = FitFileName(LocalName(address));
  while (exists(name)) name = FitFileName(NextCopyName(name));
  return name;
}

namespace {

int DefaultPort(QStringView scheme) {
  if (scheme.compare(u"https", Qt::CaseInsensitive) == 0) return 443;
  if (scheme.compare(u"ftp", Qt::CaseInsensitive) == 0) return 21;
  return 80;
}

// "host" or "host_port" of an authority ("user:secret@Host:8080"): letters in
// lower case, and any character a host name does not have (an IPv6 address's
// ":") as "_".
QString HostFolder(QStringView authority, int default_port) {
  authority = authority.mid(authority.lastIndexOf(u'@') + 1);
  QStringView host = authority;
  QStringView port;
  if (authority.startsWith(u'[')) {
    const qsizetype close = authority.indexOf(u']');
    host = close < 0 ? authority.mid(1) : authority.mid(1, close - 1);
    if (close >= 0 && authority.mid(close + 1).startsWith(u':')) port = authority.mid(close + 2);
  } else if (const qsizetype colon = authority.indexOf(u':'); colon >= 0) {
    host = authority.left(colon);
    port = authority.mid(colon + 1);
  }
  QString folder;
  for (const QChar c : host) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                       (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'_';
    folder += plain ? c.toLower() : QChar(u'_');
  }
  if (folder.isEmpty() || folder == u"." || folder == u"..") folder = QStringLiteral("_");
  bool numeric = false;
  const int number = port.toInt(&numeric);
  if (numeric && number > 0 && number != default_port) folder += u'_' + QString::number(number);
  return folder;
}

}  // namespace

QString SiteFolder(const QString& address) {
  const AddressKind kind = Classify(address);
  if (kind != AddressKind::Web && kind != AddressKind::Ftp) return QString();
  const bool from_ftp = kind == AddressKind::Ftp;
  QStringView path = from_ftp ? QStringView(address) : AddressPath(address);
  if (!from_ftp) path = path.left(path.indexOf(u'#'));
  const qsizetype scheme_end = path.indexOf(u"://");
  if (scheme_end < 0) return QString();
  const QStringView scheme = path.left(scheme_end);
  path = path.mid(scheme_end + 3);
  const auto parts_path = [from_ftp](QChar c) { return c == u'/' || (!from_ftp && c == u'\\'); };
  qsizetype at = 0;
  while (at < path.size() && !parts_path(path[at])) ++at;
  QString folder = FitFileName(HostFolder(path.left(at), DefaultPort(scheme))) + u'/';
  qsizetype start = at + 1;
  for (qsizetype i = start; i < path.size(); ++i) {
    if (!parts_path(path[i])) continue;
    const QString level = StoredName(path.sliced(start, i - start), from_ftp);
    if (!level.isEmpty() && level != u"." && level != u"..") folder += FitFileName(level) + u'/';
    start = i + 1;
  }
  return folder;
}

}  // namespace kelvane
