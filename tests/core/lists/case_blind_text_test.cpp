#include "core/text/case_blind_text.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kelvane {
namespace {

// Equal exactly when QString::compare ignoring case says so, and equal texts
// hash alike, wherever the characters beyond ASCII stand.
TEST(CaseBlindText, AgreesWithQtAndHashesEqualTextsAlike) {
  const QString deseret_upper = QString::fromUcs4(U"\U00010400");
  const QString deseret_lower = QString::fromUcs4(U"\U00010428");
  const QStringList texts = {
      "", "a", "A", "ab", "http://host/A.GIF", "http://host/a.gif", "http://host/a.gif ",
      "k", "K", QString(QChar(0x212A)),                      // Kelvin sign folds to k
      "straße", "STRASSE", "STRAßE", "été", "ÉTÉ", "Été",
      "abc" + deseret_upper, "ABC" + deseret_lower, "abcd" + deseret_upper + "x",
      "ABCD" + deseret_lower + "X", "abc" + deseret_upper.left(1),  // a lone surrogate
      "ABC" + deseret_lower.left(1), "http://HOST/dir/" + QString(QChar(0x212A)) + "ey.ZIP",
      "http://host/DIR/Key.zip", "http://host/dir/key.zip",
  };
  for (const QString& a : texts) {
    for (const QString& b : texts) {
      const bool equal = a.compare(b, Qt::CaseInsensitive) == 0;
      EXPECT_EQ(CaseBlindEqual(a, b), equal) << qPrintable(a) << " | " << qPrintable(b);
      if (equal) {
        EXPECT_EQ(CaseBlindHash(a, 7), CaseBlindHash(b, 7)) << qPrintable(a);
      }
    }
  }
  // The Kelvin sign makes one of these two be hashed character by character.
  EXPECT_TRUE(CaseBlindEqual(texts.at(texts.size() - 3), texts.last()));
  EXPECT_NE(CaseBlindHash(u"http://host/a.gif", 7), CaseBlindHash(u"http://host/b.gif", 7));
}

}  // namespace
}  // namespace kelvane
