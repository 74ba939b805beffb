/*
 * Keeps and queries the newline-separated list of trusted host fingerprints, lowering both host
 * and fingerprint so that matching ignores case.
 */
#include "core/run/trusted_fingerprints.h"

#include <QStringList>

namespace kelvane {
namespace {

QString Line(const QString& host, const QString& fingerprint) {
  return host.toLower() + u' ' + fingerprint.toLower();
}

}  // namespace

bool FingerprintTrusted(const QString& stored, const QString& host, const QString& fingerprint) {
  // An empty host or fingerprint never matches; otherwise the whole built line must equal one
  // stored line.
  return !host.isEmpty() && !fingerprint.isEmpty() &&
         stored.split(u'\n').contains(Line(host, fingerprint));
}

QString WithTrustedFingerprint(const QString& stored, const QString& host,
                               const QString& fingerprint) {
  const QString prefix = host.toLower() + u' ';
  QStringList lines;
  for (const QString& line : stored.split(u'\n', Qt::SkipEmptyParts))
    if (!line.startsWith(prefix)) lines << line;
  lines << Line(host, fingerprint);
  return lines.join(u'\n');
}

QString FingerprintText(const QString& hex) {
  QStringList pairs;
  // Reads hex two digits at a time; a trailing odd digit is dropped, so "abc" gives "AB".
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) pairs << hex.mid(i, 2).toUpper();
  return pairs.join(u':');
}

}  // namespace kelvane
