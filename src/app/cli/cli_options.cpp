#include "app/cli/cli_options.h"

#include "core/address/address_kind.h"
#include "core/run/existing_files.h"
#include "core/run/settings_keys.h"
#include "platform/tls_trust.h"

namespace kelvane {
namespace {

// Options that take a value, and where the value goes.
QString* ValueSlot(CliOptions& options, const QString& name) {
  if (name == QLatin1String("--from")) return &options.from;
  if (name == QLatin1String("--dest")) return &options.dest;
  if (name == QLatin1String("--types")) return &options.types;
  if (name == QLatin1String("--email")) return &options.email;
  if (name == QLatin1String("--proxy")) return &options.proxy;
  if (name == QLatin1String("--export")) return &options.export_file;
  if (name == QLatin1String("--existing")) return &options.existing;
  if (name == QLatin1String("--ca-file")) return &options.ca_file;
  if (name == QLatin1String("--cookies")) return &options.cookies;
  if (name == QLatin1String("--referer")) return &options.referer;
  return nullptr;
}

// --ftp-tls when-offered|require|never.
std::optional<QString> ReadFtpTls(const QString& value, CliOptions& options) {
  options.ftp_tls = ParseFtpEncryption(value);
  if (options.ftp_tls) return std::nullopt;
  return QStringLiteral("--ftp-tls wants when-offered, require or never, got \"%1\"").arg(value);
}

// --connections N, 1 to the most a server gets.
std::optional<QString> ReadConnections(const QString& value, CliOptions& options) {
  bool ok = false;
  const int connections = value.toInt(&ok);
  if (!ok || connections < 1 || connections > kMostConnections)
    return QStringLiteral("--connections wants a number from 1 to %1, got \"%2\"")
        .arg(kMostConnections)
        .arg(value);
  options.connections = connections;
  return std::nullopt;
}

// --retries N, 0 (none) to the most the setting allows.
std::optional<QString> ReadRetries(const QString& value, CliOptions& options) {
  bool ok = false;
  const int retries = value.toInt(&ok);
  if (!ok || retries < 0 || retries > kMostRetries)
    return QStringLiteral("--retries wants a number from 0 to %1, got \"%2\"")
        .arg(kMostRetries)
        .arg(value);
  options.retries = retries;
  return std::nullopt;
}

// --max-rows N, a positive number.
std::optional<QString> ReadMaxRows(const QString& value, CliOptions& options) {
  bool ok = false;
  const int rows = value.toInt(&ok);
  if (!ok || rows < 1)
    return QStringLiteral("--max-rows wants a positive number, got \"%1\"").arg(value);
  options.max_rows = rows;
  return std::nullopt;
}

bool* FlagSlot(CliOptions& options, const QString& name) {
  if (name == QLatin1String("--sizes")) return &options.sizes;
  if (name == QLatin1String("--tree")) return &options.tree;
  if (name == QLatin1String("--quiet") || name == QLatin1String("-q")) return &options.quiet;
  if (name == QLatin1String("--help") || name == QLatin1String("-h")) return &options.help;
  if (name == QLatin1String("--version")) return &options.version;
  return nullptr;
}

bool ProxyValid(const QString& proxy) {
  const qsizetype colon = proxy.lastIndexOf(u':');
  if (colon <= 0) return false;
  bool ok = false;
  const int port = proxy.mid(colon + 1).toInt(&ok);
  return ok && port > 0 && port < 65536;
}

std::optional<QString> CheckCommand(const CliOptions& options) {
  const QString& command = options.command;
  if (command.isEmpty()) return QStringLiteral("no command given (list, get or emails)");
  if (command != QLatin1String("list") && command != QLatin1String("get") &&
      command != QLatin1String("emails"))
    return QStringLiteral("unknown command \"%1\"").arg(command);
  if (command == QLatin1String("get")) {
    if (options.addresses.isEmpty() && options.from.isEmpty())
      return QStringLiteral("get needs at least one address or --from FILE");
  } else if (options.addresses.size() != 1 || !options.from.isEmpty()) {
    return QStringLiteral("%1 takes exactly one address").arg(command);
  }
  if ((options.sizes || !options.export_file.isEmpty()) && command != QLatin1String("list"))
    return QStringLiteral("--sizes and --export go with list only");
  if (options.tree && command != QLatin1String("get"))
    return QStringLiteral("--tree goes with get only");
  if (options.retries >= 0 && command != QLatin1String("get"))
    return QStringLiteral("--retries goes with get only");
  if (!options.existing.isEmpty()) {
    if (command != QLatin1String("get")) return QStringLiteral("--existing goes with get only");
    if (!ExistingFilesFromText(options.existing))
      return QStringLiteral("--existing wants keep, skip or newer, got \"%1\"")
          .arg(options.existing);
  }
  if (!options.referer.isEmpty()) {
    if (command != QLatin1String("get")) return QStringLiteral("--referer goes with get only");
    if (Classify(options.referer) != AddressKind::Web)
      return QStringLiteral("--referer wants a web page's address, got \"%1\"")
          .arg(options.referer);
  }
  if (!options.proxy.isEmpty() && !ProxyValid(options.proxy))
    return QStringLiteral("--proxy wants HOST:PORT, got \"%1\"").arg(options.proxy);
  if (!options.ca_file.isEmpty()) {
    QString problem;
    if (ReadCertificateFile(options.ca_file, &problem).isEmpty())
      return QStringLiteral("--ca-file: ") + problem;
  }
  return std::nullopt;
}

// The options whose value is read and checked as it is met.
using ValueReader = std::optional<QString> (*)(const QString& value, CliOptions& options);
ValueReader CheckedValueReader(const QString& argument) {
  if (argument == QLatin1String("--connections")) return ReadConnections;
  if (argument == QLatin1String("--max-rows")) return ReadMaxRows;
  if (argument == QLatin1String("--retries")) return ReadRetries;
  if (argument == QLatin1String("--ftp-tls")) return ReadFtpTls;
  return nullptr;
}

}  // namespace

std::optional<CliOptions> ParseCliOptions(const QStringList& arguments, QString* error) {
  CliOptions options;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    QString argument = arguments[i];
    QString value;
    const bool has_inline_value =
        argument.startsWith(QLatin1String("--")) && argument.contains('=');
    if (has_inline_value) {
      value = argument.mid(argument.indexOf('=') + 1);
      argument.truncate(argument.indexOf('='));
    }
    if (const ValueReader read = CheckedValueReader(argument)) {
      if (!has_inline_value && i + 1 < arguments.size()) value = arguments[++i];
      if (const std::optional<QString> problem = read(value, options)) {
        *error = *problem;
        return std::nullopt;
      }
    } else if (QString* slot = ValueSlot(options, argument)) {
      if (!has_inline_value) {
        if (i + 1 >= arguments.size()) {
          *error = QStringLiteral("%1 needs a value").arg(argument);
          return std::nullopt;
        }
        value = arguments[++i];
      }
      *slot = value;
    } else if (bool* flag = FlagSlot(options, argument); flag && !has_inline_value) {
      *flag = true;
    } else if (argument.startsWith(u'-') && argument != QLatin1String("-")) {
      *error = QStringLiteral("unknown option \"%1\"").arg(arguments[i]);
      return std::nullopt;
    } else if (options.command.isEmpty()) {
      options.command = argument;
    } else {
      options.addresses << argument;
    }
  }
  if (options.help || options.version) return options;
  if (std::optional<QString> problem = CheckCommand(options)) {
    *error = *problem;
    return std::nullopt;
  }
  return options;
}

QString CliUsage() {
  return QStringLiteral(
      "Usage: kelvane-cli COMMAND [OPTIONS] ADDRESS...\n"
      "\n"
      "Commands:\n"
      "  list ADDRESS      list the elements of a web page, a file:/// page or an FTP site,\n"
      "                    one \"address<TAB>type\" a line\n"
      "  get ADDRESS...    retrieve the addresses into the destination directory and\n"
      "                    print each stored name; failures go to standard error\n"
      "  emails ADDRESS    print the e-mail addresses the page links to\n"
      "\n"
      "Options:\n"
      "  --from FILE       get: read addresses from FILE, one a line (\"-\": standard input)\n"
      "  --dest DIR        destination directory (default: the program's setting)\n"
      "  --types LIST      wanted types for this run, e.g. gif,jpg,zip (default: Filetypes.lst)\n"
      "  --email ADDR      the anonymous FTP password (default: the program's setting)\n"
      "  --proxy HOST:PORT the proxy of the size check\n"
      "  --export FILE     list: write the export file format to FILE instead\n"
      "  --sizes           list: ask every element's size; rows get a third field, the\n"
      "                    size, and the total goes to standard error\n"
      "  --connections N   list: up to N connections to an FTP site at once; list --sizes:\n"
      "                    up to N requests at once; get: up to N files at once (per FTP\n"
      "                    server too); 1 to 16 (default: the program's setting, 4)\n"
      "  --max-rows N      list: an FTP crawl stops past N rows (default: the program's\n"
      "                    setting, 5000000)\n"
      "  --ca-file FILE    trust the certificates in FILE (PEM) besides the system's, for\n"
      "                    HTTPS and FTPS (default: the program's setting)\n"
      "  --cookies FILE    send the cookies of FILE (Netscape format, as curl and wget\n"
      "                    write it) and write the session's cookies back to it at the end\n"
      "  --referer PAGE    get: the page the addresses were found on, sent as Referer (list\n"
      "                    sends the listed page for its size check)\n"
      "  --ftp-tls MODE    FTP over TLS: when-offered, require or never (default: the\n"
      "                    program's setting, when-offered); ftps:// and ftpes:// addresses\n"
      "                    always use TLS\n"
      "  --tree            get: store each file under HOST[_PORT]/path/ in the destination,\n"
      "                    as the site holds it (default: the program's setting, off)\n"
      "  --retries N       get: try a file again up to N times when the connection drops,\n"
      "                    times out or the server is busy, waiting 1 s, 2 s, 4 s...; 0 to\n"
      "                    10, 0 never (default: the program's setting, 3)\n"
      "  --existing WHAT   get: when a file of the name is already stored, keep both (the\n"
      "                    new one as NAME_copyN), skip the item when the stored file has\n"
      "                    the server's size and time, or replace it when the server's\n"
      "                    copy is newer: keep, skip or newer (default: the program's\n"
      "                    setting, keep)\n"
      "  --quiet, -q       no progress and no messages on standard error but errors\n"
      "  --help, -h        this text\n"
      "  --version         the program's version\n"
      "\n"
      "Exit status: 0 all done, 1 some item failed, 2 bad usage, 130 stopped (Ctrl+C),\n"
      "143 stopped by SIGTERM, 129 stopped by SIGHUP.\n");
}

}  // namespace kelvane
