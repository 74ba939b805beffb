#include "core/harvest/address_box.h"

#include <gtest/gtest.h>

#include "support/qt_gtest_print.h"

namespace kelvane {
namespace {

QString Host(int number) { return QStringLiteral("http://host%1.example/").arg(number); }

TEST(AddressHistory, NewestFirstAtMostTheLimitThenClearRecent) {
  AddressBox box;
  box.AddToHistory(Host(0));
  box.ClearHistory();
  EXPECT_EQ(box.History().rowCount(), 0);  // nothing to clear: no entry for it

  for (int i = 0; i < kRecentAddressLimit + 3; ++i) box.AddToHistory(Host(i));
  const QStringList entries = box.Entries();
  ASSERT_EQ(entries.size(), kRecentAddressLimit);
  EXPECT_EQ(entries.first(), Host(kRecentAddressLimit + 2));
  EXPECT_EQ(entries.last(), Host(3));
  ASSERT_EQ(box.History().rowCount(), kRecentAddressLimit + 1);
  EXPECT_EQ(box.History().index(kRecentAddressLimit).data().toString(), "Clear recent");
  EXPECT_TRUE(box.IsClearEntry(kRecentAddressLimit));
  EXPECT_FALSE(box.IsClearEntry(0));
  EXPECT_FALSE(box.IsClearEntry(-1));

  // One used again comes first, still once, as it was first written.
  box.AddToHistory(Host(10).toUpper());
  EXPECT_EQ(box.Entries().first(), Host(10));
  EXPECT_EQ(box.Entries().size(), kRecentAddressLimit);
  EXPECT_EQ(box.Entries().count(Host(10)), 1);

  box.ClearHistory();
  EXPECT_TRUE(box.Entries().isEmpty());
  EXPECT_EQ(box.History().rowCount(), 0);
}

// A view of the history may show one of its entries while it changes (a
// combo box shows its first); the box keeps what it showed and says so.
TEST(AddressHistory, TheBoxKeepsItsTextWhileTheHistoryChanges) {
  AddressBox box;
  box.SetText("http://typed.example/");
  QObject::connect(&box.History(), &QAbstractItemModel::modelReset, &box,
                   [&box] { box.SetText(box.History().index(0).data().toString()); });
  QStringList told;
  QObject::connect(&box, &AddressBox::TextChanged, [&told](const QString& text) { told << text; });
  box.AddToHistory(Host(1));
  box.ClearHistory();
  EXPECT_EQ(box.Text(), "http://typed.example/");
  EXPECT_EQ(told, QStringList({"http://typed.example/", "http://typed.example/"}));
}

}  // namespace
}  // namespace kelvane
