#include "gui/desktop_type_icons.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kelvane {
namespace {

// The icon a row shows for the type; a null icon when there is none.
QIcon IconOf(TypeIcons& icons, const QString& type, int slot = 0) {
  return icons.GetTypeIcon(type, slot).value<QIcon>();
}

// Puts a theme in place for one test and restores the previous one after.
class IconTheme : public ::testing::Test {
 protected:
  void TearDown() override {
    QIcon::setThemeSearchPaths(saved_paths_);
    QIcon::setThemeName(saved_theme_);
  }
  // A theme of our own that has an icon for images only, not even for ".htm".
  void UseBareTheme() {
    ASSERT_TRUE(dir_.isValid());
    const QString theme = dir_.filePath("Bare");
    ASSERT_TRUE(QDir().mkpath(theme + "/16x16/mimetypes"));
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Bare\nDirectories=16x16/mimetypes\n\n"
                "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(theme + "/16x16/mimetypes/image-x-generic.png"));
    QIcon::setThemeSearchPaths({dir_.path()});
    QIcon::setThemeName("Bare");
  }

  QStringList saved_paths_ = QIcon::themeSearchPaths();
  QString saved_theme_ = QIcon::themeName();
  QTemporaryDir dir_;
};

TEST_F(IconTheme, DesktopThemeGivesKnownTypesTheirIcons) {
  DesktopTypeIcons icons;
  EXPECT_EQ(QIcon::themeName(), "Adwaita");  // offscreen there is no desktop theme
  const struct {
    const char* type;
    const char* icon;
  } cases[] = {
      {".htm", "text-html"},
      {".GIF", "image-x-generic"},  // no own icon: the generic one
      {".txt", "text-x-generic"},
      {".MAIL", ""},
      {".zzqx", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(icons.GetDefaultIcon(c.type), c.icon) << c.type;

  const QIcon gif = IconOf(icons, ".gif");
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(gif.name(), "image-x-generic");
  EXPECT_FALSE(gif.pixmap(16, 16).isNull());
  EXPECT_EQ(IconOf(icons, ".GIF").cacheKey(), gif.cacheKey());  // kept, case-blind
  EXPECT_EQ(IconOf(icons, ".zzqx").name(), "text-html");        // unknown: as ".htm"
}

TEST_F(IconTheme, WithoutAnHtmIconARowTakesThePreviousIcon) {
  UseBareTheme();
  DesktopTypeIcons icons;
  EXPECT_EQ(QIcon::themeName(), "Bare");  // an installed theme is kept
  EXPECT_TRUE(IconOf(icons, ".zzqx").isNull());  // nothing drawn before the first
  const QIcon gif = IconOf(icons, ".gif");
  ASSERT_FALSE(gif.isNull());
  EXPECT_EQ(IconOf(icons, ".zzqx").cacheKey(), gif.cacheKey());
  EXPECT_EQ(IconOf(icons, ".html").cacheKey(), gif.cacheKey());
  EXPECT_TRUE(IconOf(icons, ".html", 1).isNull());  // another slot has its own picture
}

// Counts the desktop look-ups behind the icons.
class CountingIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString& type) override {
    ++look_ups;
    return type.compare(".gif", Qt::CaseInsensitive) == 0 ? "gif" : QString();
  }
  QVariant ExtractTypeIcon(const QString& name) override {
    QPixmap pixmap(4, 4);
    pixmap.fill(name == "gif" ? Qt::red : Qt::blue);
    return QIcon(pixmap);
  }
  int look_ups = 0;
};

TEST(TypeIcons, EachTypeIsLookedUpOnceWhateverItsCase) {
  CountingIcons icons;
  const QIcon gif = IconOf(icons, ".gif");
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(IconOf(icons, i % 2 ? ".GIF" : ".Gif").cacheKey(), gif.cacheKey());
    EXPECT_EQ(IconOf(icons, ".zzz").cacheKey(), gif.cacheKey());  // neither it nor ".htm"
  }
  EXPECT_EQ(icons.look_ups, 3);  // .gif, .zzz, .htm
}

}  // namespace
}  // namespace kelvane
