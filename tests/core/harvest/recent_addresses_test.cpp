#include "core/harvest/recent_addresses.h"

#include <gtest/gtest.h>

#include "core/harvest/address_box.h"
#include "core/run/settings_keys.h"
#include "support/memory_settings_store.h"
#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

using testing::MemorySettingsStore;

TEST(RecentAddresses, ComeBackInTheNextRunWithoutPasswords) {
  MemorySettingsStore store;
  const QStringList typed = {"http://www.example.org/a.html", "ftp://anna:s3cret@ftp.example.org/pub/",
                             "ftp://anna:other@ftp.example.org/pub/", "file:///home/u/page.html"};
  StoreRecentAddresses(store, typed);
  EXPECT_FALSE(store.Value(kKeyRecentAddresses).contains("s3cret"));

  AddressBox next_run;
  RestoreRecentAddresses(store, next_run);
  EXPECT_EQ(next_run.Entries(),
            (QStringList{"http://www.example.org/a.html", "ftp://anna@ftp.example.org/pub/",
                         "file:///home/u/page.html"}));
}

TEST(RecentAddresses, OnlyTheLatestAreKept) {
  MemorySettingsStore store;
  QStringList typed;
  for (int i = 0; i < kRecentAddressLimit + 5; ++i)
    typed << QStringLiteral("http://host%1.example/").arg(i);
  StoreRecentAddresses(store, typed);
  AddressBox next_run;
  RestoreRecentAddresses(store, next_run);
  ASSERT_EQ(next_run.Entries().size(), kRecentAddressLimit);
  // The box lists the newest first; the store keeps them oldest first.
  EXPECT_EQ(next_run.Entries().first(), "http://host0.example/");
  EXPECT_EQ(next_run.Entries().last(),
            QStringLiteral("http://host%1.example/").arg(kRecentAddressLimit - 1));
  const QString newest_line =
      QStringLiteral("http://host%1.example/\n").arg(kRecentAddressLimit - 1);
  EXPECT_TRUE(store.Value(kKeyRecentAddresses).startsWith(newest_line));

  AddressBox nothing_stored;
  RestoreRecentAddresses(MemorySettingsStore(), nothing_stored);
  EXPECT_TRUE(nothing_stored.Entries().isEmpty());
}

}  // namespace
}  // namespace kelvane
