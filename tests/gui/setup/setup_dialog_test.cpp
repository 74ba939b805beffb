/*
 * Exercises the setup dialog built directly from the fixture's Context() and through SetupOpener,
 * which shows it modeless or modal and hands back the one already open. The tests cover the
 * dialog's size, the directory tree that picks the destination, the proxy, check boxes, font,
 * existing-file choice and the two counts. Throughout, only OK writes to the settings store and
 * the user settings, while Cancel, Escape and the close box leave both untouched. Widgets are
 * found by object name through Child, DirItem finds a tree row by the path in its user data, and
 * Type sends a key press and release straight to a widget.
 */
#include "gui/setup_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>

#include "core/run/settings_keys.h"
#include "core/setup/setup_controller.h"
#include "core/setup/setup_texts.h"
#include "gui/setup/setup_test_support.h"
#include "gui/setup_dialog_opener.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::DrainEvents;

// EXPECT_NE is used instead of ASSERT_NE because ASSERT only works in functions returning void; a
// missing widget is reported by name and nullptr is returned.
template <typename W>
W* Child(const QWidget& dialog, const char* name) {
  W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Collects the captions in row order, so comparing the result also checks the order.
QStringList ItemTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
  return texts;
}

// The iterator visits every item of the tree and matches on the path in column 0's UserRole; the
// first match wins and nullptr means no row holds the path. The const_cast is needed because the
// iterator takes a non-const tree.
QTreeWidgetItem* DirItem(const QTreeWidget& tree, const QString& path) {
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it; ++it) {
    if ((*it)->data(0, Qt::UserRole).toString() == path) return *it;
  }
  return nullptr;
}

// Both events go straight to the widget through sendEvent, without regard to focus, so the
// widget's key handling runs before Type returns.
void Type(QWidget* widget, int key, const QString& text,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(widget, &release);
}

class SetupDialogTest : public SetupFixture {};

// The dialog opens at least at its design size, big enough for every tab's
// caption and every label, and can be resized.
TEST_F(SetupDialogTest, TheDialogSizesToItsContentAndCanBeResized) {
  SetupDialog dialog(Context());
  dialog.show();
  DrainEvents();
  // 5760 / 15 and 4140 / 15 are 384 and 276 pixels, the least size the dialog may open at.
  EXPECT_GE(dialog.width(), 5760 / 15);
  EXPECT_GE(dialog.height(), 4140 / 15);
  // A minimum width below the maximum means the dialog is not fixed in size.
  EXPECT_LT(dialog.minimumWidth(), dialog.maximumWidth());
  auto* tabs = Child<QTabWidget>(dialog, "tabSetup");
  // With no scroll buttons every tab caption must fit, which the size-hint check on the next line
  // confirms.
  EXPECT_FALSE(tabs->usesScrollButtons());
  EXPECT_LE(tabs->tabBar()->sizeHint().width(), tabs->width());
  // Each page is made current and events drained so its labels are laid out before their heights
  // are read; a label shorter than its heightForWidth would clip its wrapped text.
  for (int page = 0; page < tabs->count(); ++page) {
    tabs->setCurrentIndex(page);
    DrainEvents();
    for (const QLabel* label : tabs->widget(page)->findChildren<QLabel*>()) {
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
  }
  auto* ok = Child<QPushButton>(dialog, "cmdOK");
  EXPECT_TRUE(dialog.rect().contains(ok->geometry()));

  // After growing by 200 by 100, OK must still lie inside and the tabs must be wider than 5535 /
  // 15, that is 369 pixels.
  dialog.resize(dialog.width() + 200, dialog.height() + 100);
  DrainEvents();
  EXPECT_TRUE(dialog.rect().contains(ok->geometry()));
  EXPECT_GT(tabs->width(), 5535 / 15);
}

// With nothing stored, building the dialog creates the Download folder under Home() and sets the
// in-memory destination to it with a trailing slash, while OpenDir gives the same folder without
// the slash.
TEST_F(SetupDialogTest, FirstUseMakesTheDownloadDirectoryTheDestination) {
  SetupDialog dialog(Context());
  EXPECT_EQ(dialog.objectName(), "frmSetup");
  EXPECT_EQ(dialog.windowTitle(), "Kelvane! Setup");
  auto* tabs = Child<QTabWidget>(dialog, "tabSetup");
  EXPECT_EQ(tabs->currentIndex(), 0);
  QStringList titles;
  for (int i = 0; i < tabs->count(); ++i) titles << tabs->tabText(i);
  EXPECT_EQ(titles, QStringList({"Save Directory", "File Types", "Proxy Settings / Email Address",
                                 "General"}));
  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("Choose Display Font"));

  EXPECT_TRUE(QFileInfo(Home() + "Download").isDir());
  EXPECT_EQ(user_settings_.destination, Home() + "Download/");
  EXPECT_EQ(dialog.OpenDir(), Home() + "Download");
  EXPECT_EQ(Stored(kKeyDestDir), "<absent>");  // only OK or the shutdown writes it
  // The port box shows 1080 when no port is stored.
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtPort")->text(), "1080");
  auto* tree = Child<QTreeWidget>(dialog, "DirDialog");
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->data(0, Qt::UserRole).toString(), Home() + "Download");
  // Building the dialog leaves the setup state held.
  EXPECT_TRUE(owner_.Exists());
}

TEST_F(SetupDialogTest, HiddenFirstUseAlsoSetsTheDestination) {
  // Without any dialog, the first wanted-type lookup through the installed load sets the same
  // destination and creates the folder.
  InstallSetupLoad(owner_, user_settings_, *settings_);
  owner_.GetWantedType("a.gif");
  EXPECT_EQ(user_settings_.destination, Home() + "Download/");
  EXPECT_TRUE(QFileInfo(Home() + "Download").isDir());
}

TEST_F(SetupDialogTest, AStoredDestinationThatIsGoneGivesTheProgramFolder) {
  // A stored destination whose folder is gone gives Home() as the destination instead.
  settings_->Write(kKeyDestDir, Home() + "gone/");
  SetupDialog dialog(Context());
  EXPECT_EQ(user_settings_.destination, Home());
}

TEST_F(SetupDialogTest, AnotherDirectoryBecomesTheDestinationOnlyWithOk) {
  ASSERT_TRUE(QDir().mkpath(Home() + "Download/pics"));
  // Each temporary QFile creates an empty file and closes it at the end of its statement.
  QFile(Home() + "Download/pics/b.gif").open(QIODevice::WriteOnly);
  QFile(Home() + "Download/pics/A.jpg").open(QIODevice::WriteOnly);
  SetupOpener opener(Context(), nullptr);
  QPointer<SetupDialog> dialog = opener.ShowModeless();
  auto* tree = Child<QTreeWidget>(*dialog, "DirDialog");
  QTreeWidgetItem* pics = DirItem(*tree, Home() + "Download/pics");
  ASSERT_NE(pics, nullptr);
  // itemActivated is emitted by hand, as on a double click or Enter on the row, to open that
  // folder.
  emit tree->itemActivated(pics, 0);

  EXPECT_EQ(dialog->OpenDir(), Home() + "Download/pics");
  EXPECT_EQ(user_settings_.destination, Home() + "Download/");  // not before OK
  EXPECT_EQ(ItemTexts(*Child<QListWidget>(*dialog, "File1")), QStringList({"A.jpg", "b.gif"}));

  Child<QPushButton>(*dialog, "cmdOK")->click();
  // OK schedules the dialog's deletion; sending the posted DeferredDelete events deletes it, so
  // the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  // OK also drops the held state, so the lookup below builds it again and keeps the new
  // destination.
  EXPECT_FALSE(owner_.Exists());
  EXPECT_EQ(user_settings_.destination, Home() + "Download/pics/");
  EXPECT_EQ(Stored(kKeyDestDir), Home() + "Download/pics/");
  owner_.GetWantedType("a.gif");  // the next harvest makes the state afresh
  EXPECT_EQ(user_settings_.destination, Home() + "Download/pics/");  // the run keeps it
}

// Cancel, Escape and the close box leave every setting, the destination and
// the catalogue file as they were, whatever was changed in the dialog.
TEST_F(SetupDialogTest, CancelLeavesTheSettingsAndTheCatalogueAsTheyWere) {
  ASSERT_TRUE(QDir().mkpath(Home() + "Download/pics"));
  WriteCatalogue("gif\t1\ntxt\t0\n");
  settings_->Write(kKeyTray, "1");
  settings_->Write(kKeyConnections, "6");
  settings_->Write(kKeyEmail, "old@example.com");
  // Each key is listed with its stored value, absent ones included, so any write by a cancelled
  // dialog shows as a difference from before.
  const QString keys[] = {kKeyShowSize,  kKeyTray,      kKeyConnections, kKeyEmail,
                          kKeyDestDir,   kKeyProxyHost, kKeyProxyPort,   kKeyFont,
                          kKeyFontSize,  kKeyRetries};
  const auto snapshot = [&] {
    QStringList values;
    for (const QString& key : keys) values << key + '=' + Stored(key);
    return values;
  };
  const QStringList before = snapshot();
  const QByteArray catalogue = ReadCatalogue();

  const struct {
    const char* name;
    std::function<void(SetupDialog&)> cancel;
  } ways[] = {
      {"Cancel", [](SetupDialog& d) { Child<QPushButton>(d, "cmdCancel")->click(); }},
      {"Escape", [](SetupDialog& d) { Type(&d, Qt::Key_Escape, QString(QChar(0x1b))); }},
      {"close box", [](SetupDialog& d) { d.close(); }},
  };
  // Each way opens a fresh dialog through a new opener and changes the folder, every box, the font
  // size and the catalogue before cancelling.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    SetupOpener opener(Context(), nullptr);
    QPointer<SetupDialog> dialog = opener.ShowModeless();
    int fonts = 0;
    // A cancelled dialog must emit no ListFontChanged even though its size box was changed.
    QObject::connect(&opener, &SetupOpener::ListFontChanged, [&fonts] { ++fonts; });
    auto* tree = Child<QTreeWidget>(*dialog, "DirDialog");
    emit tree->itemActivated(DirItem(*tree, Home() + "Download/pics"), 0);
    Child<QCheckBox>(*dialog, "chkSize")->click();
    Child<QCheckBox>(*dialog, "chkTray")->click();
    Child<QCheckBox>(*dialog, "chkSiteFolders")->click();
    Child<QSpinBox>(*dialog, "spinConnections")->setValue(2);
    Child<QSpinBox>(*dialog, "spinRetries")->setValue(0);
    Child<QLineEdit>(*dialog, "txtHost")->setText("proxy.local");
    Child<QLineEdit>(*dialog, "txtPort")->setText("8080");
    Child<QLineEdit>(*dialog, "txtEmail")->setText("new@example.com");
    Child<QComboBox>(*dialog, "comboS")->setCurrentText("20");
    prompter_.answers = {"zip"};
    // New adds zip from the prompter's answer and None clears every flag, both only in the dialog.
    dialog->findChild<QAction*>("New")->trigger();
    dialog->findChild<QAction*>("None")->trigger();

    way.cancel(*dialog);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ReadCatalogue(), catalogue);
    EXPECT_EQ(user_settings_.destination, Home() + "Download/");
    EXPECT_EQ(fonts, 0);
    EXPECT_FALSE(owner_.Exists());
    // The lookup rebuilds the state from the unchanged file; Discard drops it again so the next
    // way starts as the first did.
    EXPECT_EQ(owner_.GetWantedType("a.gif"), "GIF");  // the file's types again
    EXPECT_EQ(owner_.GetWantedType("a.zip"), "");
    owner_.Discard();
  }
}

TEST_F(SetupDialogTest, CreatingAndRemovingDirectories) {
  ASSERT_TRUE(QDir().mkpath(Home() + "Download/full/inner"));
  SetupDialog dialog(Context());
  auto* tree = Child<QTreeWidget>(dialog, "DirDialog");
  auto* new_dir = Child<QPushButton>(dialog, "cmdNewDir");

  // fresh is made under the open directory and gets a row in the tree, while the destination
  // stays.
  prompter_.answers = {"fresh"};
  new_dir->click();
  EXPECT_TRUE(QFileInfo(Home() + "Download/fresh").isDir());
  EXPECT_NE(DirItem(*tree, Home() + "Download/fresh"), nullptr);
  EXPECT_EQ(user_settings_.destination, Home() + "Download/");
  new_dir->click();  // cancelled: nothing
  prompter_.answers = {"fresh"};
  new_dir->click();  // exists already
  // Each click asks once, the cancelled one included, and only the failed creation adds a message.
  EXPECT_EQ(prompter_.shown, QStringList({"Create directory|Enter directory name:",
                                          "Create directory|Enter directory name:",
                                          "Create directory|Enter directory name:",
                                          "Could not create directory."}));
  prompter_.shown.clear();

  // The Delete key on a highlighted row keeps the open directory without a message, reports a
  // folder that still holds a subfolder, and removes an empty one from both disk and tree.
  const struct {
    QString highlighted;
    bool gone;
    QStringList shown;
  } cases[] = {
      {Home() + "Download", false, {}},  // the open directory itself
      {Home() + "Download/full", false, {"Could not remove directory."}},
      {Home() + "Download/fresh", true, {}},
  };
  for (const auto& c : cases) {
    prompter_.shown.clear();
    tree->setCurrentItem(DirItem(*tree, c.highlighted));
    Type(tree, Qt::Key_Delete, QString(QChar(0x7f)));
    EXPECT_EQ(!QFileInfo::exists(c.highlighted), c.gone) << c.highlighted.toStdString();
    EXPECT_EQ(DirItem(*tree, c.highlighted) == nullptr, c.gone);
    EXPECT_EQ(prompter_.shown, c.shown);
  }
}

// Only digits and Backspace pass: 8 and 0 are kept, a, minus and space are dropped, 9 is typed and
// then removed by Backspace, and the last 8 gives 808.
TEST_F(SetupDialogTest, PortBoxTakesOnlyDigitsAndBackspace) {
  SetupDialog dialog(Context());
  auto* port = Child<QLineEdit>(dialog, "txtPort");
  port->clear();
  Type(port, Qt::Key_8, "8");
  Type(port, Qt::Key_A, "a");
  Type(port, Qt::Key_0, "0");
  Type(port, Qt::Key_Minus, "-");
  Type(port, Qt::Key_Space, " ");
  Type(port, Qt::Key_9, "9");
  Type(port, Qt::Key_Backspace, QString(QChar(8)));
  Type(port, Qt::Key_8, "8");
  EXPECT_EQ(port->text(), "808");
  port->insert("x1");  // pasting is not filtered
  EXPECT_EQ(port->text(), "808x1");
}

TEST_F(SetupDialogTest, OkStoresTheBoxesAndAsksForARestartOnlyWhenTheProxyChanged) {
  const QString restart = "Please restart application after setting proxy information.";
  // Every case starts with an empty stored host, stored port 1080 and other values in memory. Only
  // a host or port that differs from the stored ones raises the restart notice and replaces the
  // proxy in memory; with both unchanged the memory keeps old-host and 3128.
  const struct {
    const char* host;
    const char* port;
    const char* email;
    QStringList shown;
    const char* host_in_memory;
    // The port box text is stored as typed while the memory takes its number, so " 81x" is stored
    // as is and held as 81.
    qint32 port_in_memory;
  } cases[] = {
      {"", "1080", "new@example.com", {}, "old-host", 3128},
      {"", "8080", "", {restart}, "", 8080},
      {"proxy.local", "1080", "", {restart}, "proxy.local", 1080},
      {"", " 81x", "", {restart}, "", 81},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    settings_->Write(kKeyProxyHost, "");
    settings_->Write(kKeyProxyPort, "1080");
    user_settings_.proxy_host = "old-host";
    user_settings_.proxy_port = 3128;
    user_settings_.email = "old@example.com";
    prompter_.shown.clear();
    SetupOpener opener(Context(), nullptr);
    QPointer<SetupDialog> dialog = opener.ShowModal();
    // ShowModal makes the dialog application modal yet returns, so the test can fill the boxes
    // while it is open.
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    Child<QLineEdit>(*dialog, "txtHost")->setText(c.host);
    Child<QLineEdit>(*dialog, "txtPort")->setText(c.port);
    Child<QLineEdit>(*dialog, "txtEmail")->setText(c.email);
    Child<QPushButton>(*dialog, "cmdOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(owner_.Exists());
    EXPECT_EQ(prompter_.shown, c.shown);
    EXPECT_EQ(user_settings_.proxy_host, c.host_in_memory);
    EXPECT_EQ(user_settings_.proxy_port, c.port_in_memory);
    EXPECT_EQ(user_settings_.email, "old@example.com");  // until the next start
    EXPECT_EQ(Stored(kKeyProxyHost), c.host);
    EXPECT_EQ(Stored(kKeyProxyPort), c.port);
    EXPECT_EQ(Stored(kKeyEmail), c.email);
    // OK writes the destination too, the Download folder set on first use.
    EXPECT_EQ(Stored(kKeyDestDir), Home() + "Download/");
  }
}

TEST_F(SetupDialogTest, FontAndSizePicksApplyWithOk) {
  // A stored size of 11 is shown even though no family is stored.
  settings_->Write(kKeyFontSize, "11");
  SetupOpener opener(Context(), nullptr);
  SetupDialog* dialog = opener.ShowModeless();
  QList<QFont> fonts;
  QObject::connect(&opener, &SetupOpener::ListFontChanged,
                   [&fonts](const QFont& font) { fonts << font; });
  auto* family_box = Child<QComboBox>(*dialog, "ComboF");
  auto* size_box = Child<QComboBox>(*dialog, "comboS");
  EXPECT_EQ(family_box->currentText(), "DejaVu Sans");  // the list's font: nothing stored
  EXPECT_EQ(size_box->currentText(), "11");

  QStringList families;
  for (int i = 0; i < family_box->count(); ++i) families << family_box->itemText(i);
  ASSERT_FALSE(families.isEmpty());
  // The family box must already be in SortedFontNames order.
  EXPECT_EQ(families, SetupController::SortedFontNames(families));
  QStringList sizes;
  for (int i = 0; i < size_box->count(); ++i) sizes << size_box->itemText(i);
  EXPECT_EQ(sizes.size(), 25);
  EXPECT_EQ(sizes.front(), "6");
  EXPECT_EQ(sizes.back(), "30");
  EXPECT_EQ(fonts.count(), 0);  // showing the stored texts applies nothing

  const QString family = families.back();
  family_box->setCurrentIndex(int(families.size()) - 1);
  size_box->setCurrentIndex(int(sizes.indexOf("14")));
  // Picking a family and size emits nothing and stores nothing; OK then emits one ListFontChanged
  // with the picked family at 14 points and stores both.
  EXPECT_EQ(fonts.count(), 0);
  EXPECT_EQ(Stored(kKeyFont), "<absent>");
  Child<QPushButton>(*dialog, "cmdOK")->click();
  ASSERT_EQ(fonts.count(), 1);
  EXPECT_EQ(fonts.at(0).family(), family);
  EXPECT_EQ(fonts.at(0).pointSizeF(), 14.0);
  EXPECT_EQ(Stored(kKeyFont), family);
  EXPECT_EQ(Stored(kKeyFontSize), "14");
}

// OK with the font boxes as they opened stores no font: the list keeps
// following the desktop's.
TEST_F(SetupDialogTest, OkWithoutAFontPickStoresNoFont) {
  SetupOpener opener(Context(), nullptr);
  SetupDialog* dialog = opener.ShowModeless();
  int fonts = 0;
  QObject::connect(&opener, &SetupOpener::ListFontChanged, [&fonts] { ++fonts; });
  Child<QPushButton>(*dialog, "cmdOK")->click();
  EXPECT_EQ(fonts, 0);
  EXPECT_EQ(Stored(kKeyFont), "<absent>");
  EXPECT_EQ(Stored(kKeyFontSize), "<absent>");
}

// Tray starts stored as 1; the clicks change nothing stored until OK writes 1 for page sizes and 0
// for the tray.
TEST_F(SetupDialogTest, CheckBoxesAreStoredByOk) {
  settings_->Write(kKeyTray, "1");
  SetupDialog dialog(Context());
  auto* sizes = Child<QCheckBox>(dialog, "chkSize");
  auto* tray = Child<QCheckBox>(dialog, "chkTray");
  EXPECT_EQ(sizes->text(), "Show Page Sizes (k)");
  EXPECT_EQ(tray->text(), "Minimize to System Tray");
  EXPECT_FALSE(sizes->isChecked());
  EXPECT_TRUE(tray->isChecked());
  sizes->click();
  tray->click();
  EXPECT_EQ(Stored(kKeyShowSize), "<absent>");
  EXPECT_EQ(Stored(kKeyTray), "1");
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(Stored(kKeyShowSize), "1");
  // ShowPageSizes reads the value OK just stored.
  EXPECT_TRUE(ShowPageSizes(*settings_));
  EXPECT_EQ(Stored(kKeyTray), "0");
}

// "Keep the site's folders" is off until chosen; OK stores it and the run's
// retrievals take it at once.
TEST_F(SetupDialogTest, KeepTheSitesFoldersIsStoredByOkAndTakenAtOnce) {
  SetupDialog dialog(Context());
  auto* folders = Child<QCheckBox>(dialog, "chkSiteFolders");
  EXPECT_EQ(folders->text(), "Keep the site's folders");
  EXPECT_FALSE(folders->isChecked());
  folders->click();
  EXPECT_EQ(Stored(kKeySiteFolders), "<absent>");
  EXPECT_FALSE(user_settings_.keep_site_folders);
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(Stored(kKeySiteFolders), "1");
  EXPECT_TRUE(user_settings_.keep_site_folders);
  // A new dialog shows the stored choice checked.
  SetupDialog again(Context());
  EXPECT_TRUE(Child<QCheckBox>(again, "chkSiteFolders")->isChecked());
}

// "When the file already exists" shows the stored choice (keep both when
// none or an unknown one is stored); OK stores the change and the run's
// retrievals take it at once.
TEST_F(SetupDialogTest, WhenTheFileExistsIsStoredByOkAndTakenAtOnce) {
  // Each row gives the stored text, the index shown, the index chosen, the text OK writes and the
  // value the run takes. An unknown stored text such as sometimes shows index 0, Keep both.
  const struct {
    const char* stored;
    int shown;
    int chosen;
    const char* written;
    ExistingFiles taken;
  } cases[] = {
      {nullptr, 0, 1, "skip", ExistingFiles::Skip},
      {"newer", 2, 0, "keep", ExistingFiles::KeepBoth},
      {"sometimes", 0, 2, "newer", ExistingFiles::Newer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // A null stored value writes nothing; the first case runs before any write, and each later
    // case writes its own value, so none depends on the previous case's OK.
    if (c.stored != nullptr) settings_->Write(kKeyExistingFiles, QString::fromLatin1(c.stored));
    SetupDialog dialog(Context());
    auto* existing = Child<QComboBox>(dialog, "comboExisting");
    ASSERT_EQ(existing->count(), 3);
    EXPECT_EQ(existing->itemText(0), "Keep both");
    EXPECT_EQ(existing->currentIndex(), c.shown);
    existing->setCurrentIndex(c.chosen);
    Child<QPushButton>(dialog, "cmdOK")->click();
    EXPECT_EQ(Stored(kKeyExistingFiles), c.written);
    EXPECT_EQ(user_settings_.existing_files, c.taken);
  }
}

// "Connections per server" shows the setting (4 when none is stored, an
// out-of-range one kept within 1 to 16) and OK stores the change.
TEST_F(SetupDialogTest, ConnectionsPerServerShowsAndStoresTheSetting) {
  // Out-of-range stored counts are clamped, 99 to 16 and 0 to 1, and an unreadable one falls back
  // to 4.
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{nullptr, 4}, {"9", 9}, {"99", 16}, {"0", 1}, {"many", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    if (c.stored != nullptr) settings_->Write(kKeyConnections, c.stored);
    SetupDialog dialog(Context());
    auto* connections = Child<QSpinBox>(dialog, "spinConnections");
    EXPECT_EQ(connections->value(), c.shown);
    EXPECT_EQ(connections->minimum(), 1);
    EXPECT_EQ(connections->maximum(), 16);
    // The new value always differs from the shown one and stays in range: 16 goes to 2 and any
    // other steps up by one.
    connections->setValue(c.shown == 16 ? 2 : c.shown + 1);
    // Before OK the stored text is still the raw one, even an out-of-range or unreadable one.
    EXPECT_EQ(Stored(kKeyConnections), c.stored != nullptr ? c.stored : "<absent>");
    Child<QPushButton>(dialog, "cmdOK")->click();
    // OK writes the number as text, and ConnectionsPerServer reads that same number back.
    EXPECT_EQ(Stored(kKeyConnections), QString::number(connections->value()));
    EXPECT_EQ(ConnectionsPerServer(*settings_), connections->value());
  }
  // The label text comes from the shared constant in setup_texts.
  EXPECT_EQ(setup_texts::kConnectionsPerServer, QLatin1String("Connections per server"));
}

// "Retries" shows the setting (3 when none is stored, an out-of-range one kept
// within 0 to 10) and OK stores the change, for the run too.
TEST_F(SetupDialogTest, RetriesShowsAndStoresTheSetting) {
  // Out-of-range stored retries are clamped, 99 to 10 and -2 to 0, and an unreadable one falls
  // back to 3.
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{nullptr, 3}, {"0", 0}, {"7", 7}, {"99", 10}, {"-2", 0}, {"often", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    if (c.stored != nullptr) settings_->Write(kKeyRetries, c.stored);
    SetupDialog dialog(Context());
    auto* retries = Child<QSpinBox>(dialog, "spinRetries");
    EXPECT_EQ(retries->value(), c.shown);
    EXPECT_EQ(retries->minimum(), 0);
    EXPECT_EQ(retries->maximum(), 10);
    // As with connections, 10 goes to 2 and any other value steps up by one, so the value always
    // changes.
    retries->setValue(c.shown == 10 ? 2 : c.shown + 1);
    EXPECT_EQ(Stored(kKeyRetries), c.stored != nullptr ? c.stored : "<absent>");
    Child<QPushButton>(dialog, "cmdOK")->click();
    EXPECT_EQ(Stored(kKeyRetries), QString::number(retries->value()));
    // OK updates the in-memory retries as well as the stored key.
    EXPECT_EQ(user_settings_.retries, retries->value());
    EXPECT_EQ(StoredRetries(*settings_), retries->value());
  }
  EXPECT_EQ(setup_texts::kRetries, QLatin1String("Retries"));
}

// While one dialog is open either request returns it with its modality unchanged; once it is
// closed and deleted, Dialog() is null and the next request builds a new dialog with the asked
// modality.
TEST_F(SetupDialogTest, ASecondRequestBringsTheOpenDialogToTheFront) {
  SetupOpener opener(Context(), nullptr);
  SetupDialog* first = opener.ShowModeless();
  EXPECT_EQ(first->windowModality(), Qt::NonModal);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(opener.ShowModal(), first);
  EXPECT_EQ(opener.ShowModeless(), first);
  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(opener.Dialog(), nullptr);
  SetupDialog* second = opener.ShowModal();
  EXPECT_EQ(second->windowModality(), Qt::ApplicationModal);
  second->close();
}

}  // namespace
}  // namespace kelvane
