// The certificates trusted by host and fingerprint, as the settings keep them.
#include <gtest/gtest.h>

#include "core/run/trusted_fingerprints.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

TEST(TrustedFingerprints, OneFingerprintAHostAndAChangedOneIsNotTrusted) {
  QString stored;
  EXPECT_FALSE(FingerprintTrusted(stored, "a.example", "ab12"));
  stored = WithTrustedFingerprint(stored, "A.example", "AB12");
  stored = WithTrustedFingerprint(stored, "b.example", "cd34");
  EXPECT_EQ(stored, "a.example ab12\nb.example cd34");
  EXPECT_TRUE(FingerprintTrusted(stored, "a.EXAMPLE", "ab12"));
  EXPECT_FALSE(FingerprintTrusted(stored, "a.example", "cd34"));
  EXPECT_FALSE(FingerprintTrusted(stored, "example", "ab12"));
  EXPECT_FALSE(FingerprintTrusted(stored, "", ""));
  // The host's new certificate takes the old one's place.
  stored = WithTrustedFingerprint(stored, "a.example", "ef56");
  EXPECT_EQ(stored, "b.example cd34\na.example ef56");
  EXPECT_FALSE(FingerprintTrusted(stored, "a.example", "ab12"));
  EXPECT_EQ(FingerprintText("0a1bff"), "0A:1B:FF");
}

}  // namespace
}  // namespace kelvane
