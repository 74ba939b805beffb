/*
 * Reads a netrc file into words and walks them as keyword and value pairs to find either a login
 * name for a host or a password for a user on a host. Both lookups give nothing for a missing
 * file, a file over 1 MiB (kLongestNetrc) or one that cannot be opened. NetrcWords drops comment
 * lines and macro bodies first, so words in a macdef body are never read as keywords.
 * NetrcPassword refuses the whole file, giving a reason, when the file holds any password and its
 * permissions give the group or others any access.
 */
#include "core/address/netrc.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace kelvane {
namespace {

constexpr qint64 kLongestNetrc = 1 << 20;

// The file's words; a "macdef" body (up to an empty line) is left out.
QStringList NetrcWords(const QString& text) {
  QStringList words;
  const QStringList lines = text.split(u'\n');
  bool in_macro = false;
  for (const QString& line : lines) {
    if (in_macro) {
      if (line.trimmed().isEmpty()) in_macro = false;
      continue;
    }
    const QStringList line_words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    // Only a line whose first word starts with "#" is skipped; a "#" later in a line stays part of
    // the words.
    if (!line_words.isEmpty() && line_words.first().startsWith(u'#')) continue;  // a comment
    words << line_words;
    // The macdef line's own words are kept, so the pair walks can skip its name; the body starts
    // on the next line and runs up to the first blank line.
    if (!line_words.isEmpty() && line_words.first() == QLatin1String("macdef")) in_macro = true;
  }
  return words;
}

}  // namespace

QString NetrcLoginName(const QString& path, const QString& host) {
  QFile file(path);
  if (!file.exists() || file.size() > kLongestNetrc || !file.open(QIODevice::ReadOnly)) return {};
  const QStringList words = NetrcWords(QString::fromUtf8(file.readAll()));
  QString default_login;
  bool in_host = false;
  bool in_default = false;
  // The loop stops one word short of the end, so words[i + 1] always exists; a keyword that is the
  // very last word is ignored.
  for (qsizetype i = 0; i + 1 < words.size(); ++i) {
    const QString& word = words[i];
    if (word == QLatin1String("machine")) {
      // Host names match ignoring case. The ++i skips the machine name, so a host called "login"
      // is never read as a keyword.
      in_host = words[i + 1].compare(host, Qt::CaseInsensitive) == 0;
      in_default = false;
      ++i;
    } else if (word == QLatin1String("default")) {
      in_host = false;
      in_default = true;
    } else if (word == QLatin1String("login") || word == QLatin1String("password") ||
               word == QLatin1String("account") || word == QLatin1String("macdef")) {
      // The host's login is returned at once. A default login is only remembered, the first one
      // seen, because a later machine entry may still match.
      if (word == QLatin1String("login") && in_host) return words[i + 1];
      if (word == QLatin1String("login") && in_default && default_login.isEmpty())
        default_login = words[i + 1];
      // Each of these keywords takes one value, which is skipped so it is never mistaken for a
      // keyword.
      ++i;
    }
  }
  return default_login;
}

QString DefaultNetrcPath() { return QDir::homePath() + QStringLiteral("/.netrc"); }

NetrcAnswer NetrcPassword(const QString& path, const QString& user, const QString& host) {
  NetrcAnswer answer;
  QFile file(path);
  if (!file.exists() || file.size() > kLongestNetrc || !file.open(QIODevice::ReadOnly)) {
    return answer;
  }
  const QStringList words = NetrcWords(QString::fromUtf8(file.readAll()));
  std::optional<QString> machine_password;
  std::optional<QString> default_password;
  bool holds_password = false;
  // Entries: ("machine" NAME | "default") followed by "login", "password", ... pairs.
  QString entry_host;
  bool in_entry = false;
  bool is_default = false;
  QString login;
  std::optional<QString> password;
  // Runs at each new machine or default keyword and once after the loop. It records the entry just
  // read only if its login equals user and it set a password, and the first match of each kind
  // wins. It then clears login and password for the next entry.
  const auto close_entry = [&] {
    if (in_entry && login == user && password) {
      if (is_default && !default_password) default_password = password;
      if (!is_default && !machine_password && entry_host.compare(host, Qt::CaseInsensitive) == 0)
        machine_password = password;
    }
    login.clear();
    password.reset();
  };
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QString& word = words[i];
    // A keyword that is the last word gets an empty value.
    const QString value = i + 1 < words.size() ? words[i + 1] : QString();
    if (word == QLatin1String("machine")) {
      close_entry();
      in_entry = true;
      is_default = false;
      entry_host = value;
      ++i;
    } else if (word == QLatin1String("default")) {
      close_entry();
      in_entry = true;
      is_default = true;
    } else if (word == QLatin1String("login")) {
      login = value;
      ++i;
    } else if (word == QLatin1String("password")) {
      password = value;
      // Any password in the file, even one for another host or user, brings the permission check
      // below into force.
      holds_password = true;
      ++i;
    } else if (word == QLatin1String("account") || word == QLatin1String("macdef")) {
      ++i;
    }
  }
  close_entry();
  constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  // The check runs after parsing, so a file without passwords is still used when others may read
  // it. Example: mode 0644 plus one password line gives a problem and no password.
  if (holds_password && (file.permissions() & kOthers)) {
    answer.problem = path + QStringLiteral(" is readable by others and was not used");
    return answer;
  }
  // A matching machine entry wins over the default entry, wherever each stands in the file.
  answer.password = machine_password ? machine_password : default_password;
  return answer;
}

}  // namespace kelvane
