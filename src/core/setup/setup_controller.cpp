/*
 * Backs the Setup dialog: it reads stored settings into box texts, tracks the directory opened in
 * the directory list, makes and removes directories, and on OK writes the boxes to the store and
 * to the in-memory user settings. The controller holds references to the user settings and the
 * store, so both must outlive it; the chosen destination is its only state of its own. Font and
 * size are stored as soon as they are picked, everything else only in Ok. The free functions build
 * the directory list, read two settings and install a load step that sets the destination once per
 * run.
 */
#include "core/setup/setup_controller.h"

#include <QCollator>
#include <QDir>
#include <limits>

#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"
#include "core/setup/setup_texts.h"

namespace kelvane {
namespace {

// The number that a text begins with, as a port: "8080" and "8080x" give
// 8080, a text without leading digits gives 0. False when it does not fit.
bool LeadingNumber(const QString& text, qint32* target) {
  qsizetype at = 0;
  bool negative = false;
  // An optional sign is read first: "-12" gives -12 and "+12" gives 12.
  if (at < text.size() && (text.at(at) == '-' || text.at(at) == '+'))
    negative = text.at(at++) == '-';
  qint64 value = 0;
  for (; at < text.size() && text.at(at) >= '0' && text.at(at) <= '9'; ++at) {
    value = value * 10 + (text.at(at).unicode() - '0');
    // Tested after each digit on a 64-bit total, so the total cannot overflow before the test.
    // "9999999999" fails at its tenth digit and leaves the target as it was, and -2147483648 is
    // refused as well.
    if (value > std::numeric_limits<qint32>::max()) return false;
  }
  *target = qint32(negative ? -value : value);
  return true;
}

// Both paths are made absolute and cleaned, so "/x/./y/" and "/x/y" compare equal.
QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

}  // namespace

SetupController::SetupController(UserSettings& user_settings, SettingsStore& settings)
    : user_settings_(user_settings), settings_(settings) {}

SetupFields SetupController::ReadFields(const QString& list_family, double list_points) const {
  SetupFields fields;
  fields.show_size = ShowPageSizes(settings_);
  fields.host = settings_.Read(kKeyProxyHost, kDefaultProxyHost);
  fields.port = settings_.Read(kKeyProxyPort, kDefaultProxyPort);
  fields.email = settings_.Read(kKeyEmail, kDefaultEmail);
  // Only the exact text "1" ticks the box; unlike ShowPageSizes, the text is not trimmed.
  fields.tray = settings_.Read(kKeyTray, kDefaultTray) == QLatin1String("1");
  // The list's current family and size are the defaults, so unset keys show what the list already
  // uses.
  fields.font = settings_.Read(kKeyFont, list_family);
  fields.font_size = settings_.Read(kKeyFontSize, NumberText(list_points));
  fields.connections = ConnectionsPerServer(settings_);
  fields.site_folders = StoredSiteFolders(settings_);
  fields.retries = StoredRetries(settings_);
  fields.existing_files = StoredExistingFiles(settings_);
  fields.extra_certificates = settings_.Read(kKeyExtraCertificates, kDefaultExtraCertificates);
  fields.ftp_encryption = LoadFtpEncryption(settings_);
  return fields;
}

QString SetupController::SetDefaultDir() {
  // May create the download folder and write a default destination into the store.
  user_settings_.destination = LoadDestination(settings_);
  return user_settings_.destination;
}

QString SetupController::AddPath(const QString& path) {
  // "/data" gives "/data/", "/data/" stays as it is, and an empty path gives "/".
  return path.endsWith('/') ? path : path + '/';
}

void SetupController::DirChange(const QString& path) { chosen_destination_ = AddPath(path); }

QString SetupController::ChosenDestination() const {
  // Until DirChange runs, OK keeps the run's current destination.
  return chosen_destination_.isEmpty() ? user_settings_.destination : chosen_destination_;
}

bool SetupController::CreateDirectory(Prompter& prompter, const QString& open_dir) {
  const QString name = prompter.Input(setup_texts::kNewDirPrompt, setup_texts::kNewDirTitle);
  // An empty answer returns false with no message, unlike a failed mkdir below.
  if (name.isEmpty()) return false;
  // The name is appended directly to the open directory; mkdir makes a single level and fails when
  // the directory exists or its parent is missing.
  if (QDir().mkdir(AddPath(open_dir) + name)) return true;
  prompter.Critical(setup_texts::kNewDirFailed);
  return false;
}

bool SetupController::RemoveDirectory(Prompter& prompter, const QString& highlighted,
                                      const QString& open_dir) {
  // The open directory itself is refused, compared as cleaned absolute paths, so highlighting
  // "/a/b/" while "/a/b" is open removes nothing.
  if (highlighted.isEmpty() || CleanAbsolute(highlighted) == CleanAbsolute(open_dir)) return false;
  if (QDir().rmdir(highlighted)) return true;
  prompter.Critical(setup_texts::kRemoveDirFailed);
  return false;
}

bool SetupController::PortKeyAccepted(QChar typed) {
  return (typed >= '0' && typed <= '9') || typed == QChar(8);
}

QStringList SetupController::SortedFontNames(QStringList families) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sorted before duplicates are removed; removeDuplicates drops only exact copies, so "Arial" and
  // "arial" both stay even though they sort as equal.
  std::sort(families.begin(), families.end(),
            [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  families.removeDuplicates();
  return families;
}

QStringList SetupController::FontSizes() {
  QStringList sizes;
  for (int size = 6; size <= 30; ++size) sizes << QString::number(size);
  return sizes;
}

std::optional<QString> SetupController::FontPicked(const QString& family) {
  if (family.isEmpty()) return std::nullopt;
  settings_.Write(kKeyFont, family);
  return family;
}

std::optional<double> SetupController::SizePicked(const QString& size) {
  double points = 0;
  // A size of 0 or below is refused and nothing is written; an accepted size is stored as the text
  // given, not as the parsed number.
  if (!ConvertNumber(size, &points) || points <= 0) return std::nullopt;
  settings_.Write(kKeyFontSize, size);
  return points;
}

void SetupController::Ok(Prompter& prompter, const SetupFields& fields) {
  const QString& host = fields.host;
  const QString& port = fields.port;
  // The proxy counts as changed when either text differs from the stored one, so " 8080" against
  // "8080" also asks for a restart.
  if (host != settings_.Read(kKeyProxyHost, kDefaultProxyHost) ||
      port != settings_.Read(kKeyProxyPort, kDefaultProxyPort)) {
    prompter.Message(setup_texts::kRestartForProxy);
    user_settings_.proxy_host = host;
    // The port is trimmed and read up to its first non-digit; a number too large to fit leaves the
    // earlier in-memory port.
    LeadingNumber(port.trimmed(), &user_settings_.proxy_port);
  }
  settings_.Write(kKeyShowSize, CheckText(fields.show_size));
  settings_.Write(kKeyTray, CheckText(fields.tray));
  settings_.Write(kKeyConnections,
                  QString::number(qBound(1, fields.connections, kMostConnections)));
  settings_.Write(kKeyEmail, fields.email);
  settings_.Write(kKeySiteFolders, CheckText(fields.site_folders));
  user_settings_.keep_site_folders = fields.site_folders;
  user_settings_.retries = qBound(0, fields.retries, kMostRetries);
  settings_.Write(kKeyRetries, QString::number(user_settings_.retries));
  settings_.Write(kKeyExistingFiles, ExistingFilesText(fields.existing_files));
  user_settings_.existing_files = fields.existing_files;
  settings_.Write(kKeyExtraCertificates, fields.extra_certificates.trimmed());
  user_settings_.extra_certificates = fields.extra_certificates.trimmed();
  settings_.Write(kKeyFtpEncryption, FtpEncryptionText(fields.ftp_encryption));
  // Read back from the store after the write instead of copied from the field.
  user_settings_.ftp_encryption = LoadFtpEncryption(settings_);
  // The directory opened in the list, or the current destination when none was opened, becomes
  // both the run's destination and the stored one.
  user_settings_.destination = ChosenDestination();
  settings_.Write(kKeyDestDir, user_settings_.destination);
  // The proxy is written last, after the comparison above has used the earlier stored values; the
  // raw port text is stored, not the parsed number.
  settings_.Write(kKeyProxyHost, host);
  settings_.Write(kKeyProxyPort, port);
}

QList<DirEntry> DirListEntries(const QString& open_dir) {
  const QString open = CleanAbsolute(open_dir);
  QList<DirEntry> entries;
  // The root comes first at depth 0 and is marked open only when it is the open directory.
  entries.append({QStringLiteral("/"), QStringLiteral("/"), 0, open == QLatin1String("/")});
  QString path;
  const QStringList parts = open.split('/', Qt::SkipEmptyParts);
  for (const QString& part : parts) {
    path += '/' + part;
    // Each ancestor's depth is its position in the list: for "/a/b", "/a" has depth 1 and "/a/b"
    // has depth 2 and is open.
    entries.append({path, part, int(entries.size()), path == open});
  }
  // Subdirectories sit one level below the open directory, at depth 3 under "/a/b", and are sorted
  // by name ignoring case.
  const int depth = int(entries.size());
  const QDir dir(open);
  const QStringList children =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& child : children) entries.append({dir.filePath(child), child, depth, false});
  return entries;
}

bool ShowPageSizes(const SettingsStore& settings) {
  // Trimmed before the test, so " 1" counts as on; any other text is off.
  return settings.Read(kKeyShowSize, kDefaultShowSize).trimmed() == QLatin1String("1");
}

int ConnectionsPerServer(const SettingsStore& settings) {
  bool ok = false;
  const int stored = settings.Read(kKeyConnections, kDefaultConnections).trimmed().toInt(&ok);
  // Text that is not a number gives the default's number; a number is bounded to 1 to
  // kMostConnections, so 0 gives 1.
  if (!ok) return QString(kDefaultConnections).toInt();
  return qBound(1, stored, kMostConnections);
}

void InstallSetupLoad(SetupStateOwner& owner, UserSettings& user_settings,
                      SettingsStore& settings) {
  // Only the first load of the run reads the stored destination: a directory
  // opened in the dialog since must stay the destination for the rest of the
  // run, though the dialog's state is made afresh after each close.
  owner.SetLoadStep([&user_settings, &settings, loaded = false]() mutable {
    // The flag is the lambda's own copy and persists across calls of the installed step; the
    // captured references require the user settings and store to outlive that step.
    if (!loaded) SetupController(user_settings, settings).SetDefaultDir();
    loaded = true;
  });
}

}  // namespace kelvane
