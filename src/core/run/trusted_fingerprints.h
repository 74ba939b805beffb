#pragma once

#include <QString>

namespace kelvane {

// The certificates the user chose to trust although no authority vouches for
// them, as the settings keep them: one "HOST SHA256-HEX" a line, one line a
// host (a host's certificate that changed is asked about again).
bool FingerprintTrusted(const QString& stored, const QString& host, const QString& fingerprint);
// `stored` with `host` trusting `fingerprint`, in place of any it trusted before.
QString WithTrustedFingerprint(const QString& stored, const QString& host,
                               const QString& fingerprint);
// "AB:CD:..." as the question shows a SHA-256 fingerprint given in hex.
QString FingerprintText(const QString& hex);

}  // namespace kelvane
