#include "platform/ini_settings_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/run/setting_forms.h"
#include "core/run/settings_keys.h"

namespace kelvane {
namespace {

// Points the store at a fresh directory for the test's lifetime.
class IniSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    saved_ = qgetenv("KELVANE_CONFIG_DIR");
    qputenv("KELVANE_CONFIG_DIR", dir_.path().toUtf8());
  }
  void TearDown() override {
    if (saved_.isNull()) {
      qunsetenv("KELVANE_CONFIG_DIR");
    } else {
      qputenv("KELVANE_CONFIG_DIR", saved_);
    }
  }
  QString IniPath() const { return dir_.path() + "/Kelvane!/Kelvane!.ini"; }

  QTemporaryDir dir_;
  QByteArray saved_;
};

TEST_F(IniSettings, EveryTextComesBackExactlyInALaterRun) {
  const QStringList texts = {"True", "False", "0", "1", "007", "",  " spaced ", "a,b, c",
                             "@Invalid()", "x=y;z", "C:\\dir\\", "/home/u/Download/",
                             "été ünï ✓", "line1\nline2", "\"quoted\""};
  {
    IniSettingsStore store;
    EXPECT_EQ(store.FilePath(), IniPath());
    for (int i = 0; i < texts.size(); ++i) store.Write(QString("Key%1").arg(i), texts.at(i));
  }
  IniSettingsStore later;  // a new run reads what the first one wrote
  for (int i = 0; i < texts.size(); ++i)
    EXPECT_EQ(later.Read(QString("Key%1").arg(i), "default"), texts.at(i)) << i;
}

TEST_F(IniSettings, WritesReachTheFileAtOnceUnderTheSettingsSection) {
  IniSettingsStore store;
  store.Write(kKeyEmail, "user@example.com");
  QFile file(IniPath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));  // no flush or destruction needed
  const QByteArray ini = file.readAll();
  EXPECT_TRUE(ini.contains("[Settings]")) << ini.constData();
  EXPECT_TRUE(ini.contains("Email=user@example.com")) << ini.constData();
}

TEST_F(IniSettings, AbsentKeysReadAsTheirDefaultAndStayAbsent) {
  IniSettingsStore store;
  EXPECT_EQ(store.Read(kKeyProxyPort, kDefaultProxyPort), "1080");
  EXPECT_EQ(store.Read(kKeyViewMode, kDefaultViewMode), "3");
  EXPECT_EQ(store.Read(kKeyEmail, kDefaultEmail), "");
  store.Write(kKeyWidth, NumberText(7245));
  EXPECT_EQ(store.Read(kKeyProxyPort, "2"), "2");  // reading stored no default
}

TEST_F(IniSettings, ValueFormsRoundTrip) {
  IniSettingsStore store;
  store.Write(kKeyPreview, FlagText(false));
  store.Write(kKeyTray, CheckText(true));
  store.Write(kKeyViewMode, ViewModeText(1));
  store.Write(kKeyWidth, NumberText(9000));
  IniSettingsStore later;
  bool preview = true;
  EXPECT_TRUE(ConvertFlag(later.Read(kKeyPreview, kDefaultPreview), &preview));
  EXPECT_FALSE(preview);
  EXPECT_EQ(later.Read(kKeyTray, kDefaultTray), "1");
  quint8 mode = 3;
  EXPECT_TRUE(ConvertByte(later.Read(kKeyViewMode, kDefaultViewMode), &mode));
  EXPECT_EQ(mode, 1);
  double width = 0;
  EXPECT_TRUE(ConvertNumber(later.Read(kKeyWidth, QString()), &width));
  EXPECT_EQ(width, 9000);
  bool find_all = true;
  EXPECT_TRUE(ConvertFlag(later.Read(kKeyFindAll, kDefaultFindAll), &find_all));
  EXPECT_FALSE(find_all);
}

}  // namespace
}  // namespace kelvane
