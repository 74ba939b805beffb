#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QListView>
#include <QTableView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include "core/run/settings_keys.h"
#include "gui/gui_fixture.h"
#include "gui/splitter_bar.h"
#include "gui/twip_units.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class MainWindowTest : public GuiFixture {
 protected:
  // A known window: 9000 x 7995 twips (600 x 533 pixels) at 600, 600.
  void StartKnownWindow() {
    SeedUsedBefore();
    Seed("Width", "9000");
    Seed("Height", "7995");
    Seed("Left", "600");
    Seed("Top", "600");
    ASSERT_TRUE(Start());
  }
  QAction* Action(const char* name) { return Find<QAction>(name); }
};

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndShortcuts) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  struct Item {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const Item items[] = {
      {"menuOpen", "&Open File", {}},
      {"menuExport", "&Export list to text file", {}},
      {"menuSave", "&Save Email Addresses", {}},
      {"MenuSetup", "&Setup", {}},
      {"menuExit", "E&xit", QKeySequence(Qt::Key_F12)},
      {"menuFind", "&Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"menuFindNext", "Find &Next", QKeySequence(Qt::Key_F3)},
      {"menuDelete", "&Delete File", {}},
      {"menuRetrieveSelected", "Retrieve &Selected Items", QKeySequence(Qt::Key_F2)},
      {"menuRManual", "Retrieve &Manually via HTTP", {}},
      {"menuRetryFailed", "Retry &Failed", {}},
      {"menuStop", "S&top", QKeySequence(Qt::Key_Escape)},
      {"focusAddress", "Go to &Address", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"menuLarge", "&Large Image Preview", {}},
      {"menuPreview", "&Preview Incoming Images", QKeySequence(Qt::Key_F4)},
      {"menuBrowse", "&View Browser", QKeySequence(Qt::Key_F6)},
      {"menuViewElements", "View &Elements", QKeySequence(Qt::Key_F7)},
      {"menuHoriz", "&Horizontal Browser/Elements", QKeySequence(Qt::Key_F8)},
      {"menuVert", "Vertical &Browser/Elements", QKeySequence(Qt::Key_F9)},
      {"menuQuickHelp", "&Quick Help", QKeySequence(Qt::Key_F1)},
      {"menuSupport", "&Support", {}},
      {"menuAbout", "&About", {}},
  };
  for (const Item& item : items) {
    QAction* action = Action(item.name);
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), item.caption) << item.name;
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
  }
  QStringList menus;
  for (QAction* menu : window_->menuBar()->actions()) menus.append(menu->text());
  EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&Retrieve", "&Window", "&Help"}));
}

TEST_F(MainWindowTest, ToolbarHeadersAndStatusBarLookAsDesigned) {
  StartKnownWindow();
  auto* toolbar = Find<QToolBar>("Toolbar1");
  ASSERT_NE(toolbar, nullptr);
  QStringList entries;
  for (QAction* action : toolbar->actions()) {
    if (action->isSeparator()) {
      entries.append("|");
    } else if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action))) {
      entries.append(button->text());
    }
  }
  EXPECT_EQ(entries, (QStringList{"Setup", "|", "Connect", "|", "Previous", "Next", "Stop", "|",
                                  "Display", "|", "Retrieve", "|"}));
  EXPECT_EQ(toolbar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  for (const char* name : {"Setup", "Connect", "Previous", "Next", "Stop", "Display", "Retrieve"})
    EXPECT_FALSE(Action(name)->icon().isNull()) << name;

  const std::pair<const char*, const char*> headers[] = {{"search_header", "  Enter URL"},
                                                         {"elements_header", "  Elements"},
                                                         {"files_header", "  Files Downloaded"}};
  for (const auto& [name, text] : headers) {
    auto* header = Find<QLabel>(name);
    ASSERT_NE(header, nullptr) << name;
    EXPECT_EQ(header->text(), text);
    EXPECT_TRUE(header->font().bold());
    EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(Qt::white));
  }
  shell_->Status().SetHeaderText(StatusModel::Header::Elements, "  Elements (12)");
  EXPECT_EQ(Find<QLabel>("elements_header")->text(), "  Elements (12)");
  shell_->Status().SetStatus(1, "Connected.");
  shell_->Status().SetStatus(2, "50%");
  EXPECT_EQ(Find<QLabel>("statbarPanel1")->text(), "Connected.");
  EXPECT_EQ(Find<QLabel>("statbarPanel2")->text(), "50%");
  EXPECT_EQ(Find<QLabel>("statbarPanel1")->width(), 480);  // 80 % of 600 pixels
  shell_->Status().SetProgressMaximum(10);
  shell_->Status().SetProgress(4);
  EXPECT_EQ(Find<QProgressBar>("progress_bar")->value(), 4);

  for (const char* name :
       {"top_frame", "address_combo", "preview_picture", "elements_list", "splitter_bar",
        "browser_view", "files_list", "statbar", "picSplash", "imgBanner", "tray_icon"})
    EXPECT_NE(window_->findChild<QObject*>(name), nullptr) << name;
  ASSERT_NE(Find<QTableView>("elements_list"), nullptr);
  EXPECT_EQ(Find<QTableView>("elements_list")->verticalHeader()->sectionResizeMode(0),
            QHeaderView::Fixed);
  EXPECT_TRUE(Find<QListView>("files_list")->uniformItemSizes());
  EXPECT_EQ(Find<QComboBox>("address_combo")->currentText(), "");  // the user's own to type
}

TEST_F(MainWindowTest, TheWindowPlacesEveryPaneWhereTheLayoutSays) {
  StartKnownWindow();
  EXPECT_EQ(window_->size(), QSize(600, 533));
  auto check_panes = [&](const char* view) {
    const PaneLayout& p = shell_->Panes();
    const std::pair<const char*, TwipRect> panes[] = {
        {"elements_list", p.elements_list},     {"browser_view", p.browser_view},
        {"files_header", p.files_header},       {"files_list", p.files_list},
        {"elements_header", p.elements_header}, {"progress_bar", p.progress_bar},
    };
    for (const auto& [name, rect] : panes)
      EXPECT_EQ(window_->findChild<QWidget*>(name)->geometry(), ToPixelRect(rect))
          << view << " " << name;
    if (p.splitter_bar_visible) {
      EXPECT_EQ(Find<QWidget>("splitter_bar")->geometry(), ToPixelRect(p.splitter_bar)) << view;
    }
    EXPECT_EQ(Find<QWidget>("elements_list")->isVisible(), p.elements_list_visible) << view;
    EXPECT_EQ(Find<QWidget>("splitter_bar")->isVisible(), p.splitter_bar_visible) << view;
  };
  check_panes("horizontal");
  // Elements above the splitter at 45 % of the height; the splitter starts
  // from the list's left.
  EXPECT_EQ(Find<QWidget>("elements_list")->geometry(), QRect(1, 114, 587, 120));
  EXPECT_EQ(Find<QWidget>("splitter_bar")->geometry(), QRect(1, 240, 587, 1));

  Action("menuVert")->trigger();
  check_panes("vertical");
  EXPECT_EQ(Find<QWidget>("splitter_bar")->cursor().shape(), Qt::SizeHorCursor);
  Action("menuBrowse")->trigger();  // browser off: elements only
  check_panes("elements");
  EXPECT_EQ(Find<QWidget>("elements_list")->geometry(), QRect(3, 122, 587, 267));
  EXPECT_EQ(Find<QWidget>("browser_view")->size(), QSize(0, 0));
  Action("menuBrowse")->trigger();
  Action("menuViewElements")->trigger();  // elements off: browser only
  check_panes("browser");
  EXPECT_FALSE(Find<QWidget>("elements_list")->isVisible());

  // A window made too small grows back to the minimum.
  window_->resize(300, 300);
  DrainEvents();
  EXPECT_EQ(window_->size(), QSize(483, 458));
  check_panes("small");
}

TEST_F(MainWindowTest, TheSplitterFollowsTheMouseAndStaysWhereDropped) {
  StartKnownWindow();  // horizontal split, splitter at 45 % of 7995 twips
  const double start_top = 0.45 * 7995;
  auto* bar = Find<SplitterBar>("splitter_bar");
  const QPointF inside(20, 0);
  auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, bar->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &event);
  };
  send(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, inside + QPointF(0, 40), Qt::NoButton, Qt::LeftButton);  // 600 twips
  EXPECT_EQ(shell_->Panes().splitter_bar.top, start_top + 600);
  send(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(shell_->Panes().elements_list.height, start_top + 600 - 1800);
  EXPECT_EQ(Find<QWidget>("elements_list")->height(), 160);
  EXPECT_EQ(Find<QWidget>("splitter_bar")->y(), 280);

  window_->resize(620, 533);  // a resize puts it back at 45 %
  DrainEvents();
  EXPECT_EQ(shell_->Panes().splitter_bar.top, start_top);
}

TEST_F(MainWindowTest, BusyGreysOutTheCommandsThatWouldStartSecondWork) {
  StartKnownWindow();
  const char* tied[] = {"Connect",  "Previous",        "Next",       "Retrieve",
                        "menuOpen", "menuRetrieveSelected", "menuRManual"};
  const char* free[] = {"Setup",     "Display",    "menuExport", "menuSave",
                        "MenuSetup", "menuExit",   "menuFind",   "menuDelete",
                        "menuLarge", "menuBrowse", "menuAbout"};
  EXPECT_FALSE(Action("Stop")->isEnabled());
  EXPECT_FALSE(Action("menuRetryFailed")->isEnabled());  // nothing failed yet
  {
    BusyScope busy(shell_->Buttons());
    for (const char* name : tied) EXPECT_FALSE(Action(name)->isEnabled()) << name;
    for (const char* name : free) EXPECT_TRUE(Action(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("Stop")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("browser_view")->isVisible());
  }
  for (const char* name : tied) EXPECT_TRUE(Action(name)->isEnabled()) << name;
  EXPECT_FALSE(Action("Stop")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("browser_view")->isVisible());

  shell_->Buttons().EnableButton(ToolbarButton::Display, false);  // as a crawl does
  EXPECT_FALSE(Find<QToolButton>("DisplayButton")->isEnabled());
}

TEST_F(MainWindowTest, TheDisplayEntriesMirrorTheViewItems) {
  StartKnownWindow();  // both panes
  auto* browser = Find<QAction>("DisplayBrowser");
  auto* elements = Find<QAction>("DisplayElements");
  // Check marks, not a star in the caption.
  EXPECT_EQ(browser->text(), "&Browser");
  EXPECT_EQ(elements->text(), "&Elements");
  EXPECT_TRUE(browser->isCheckable() && browser->isChecked());
  EXPECT_TRUE(elements->isCheckable() && elements->isChecked());

  Action("Display")->trigger();  // the button's face does nothing
  EXPECT_EQ(user_settings_.view, ViewMode::Horizontal);

  browser->trigger();
  EXPECT_EQ(user_settings_.view, ViewMode::ElementsOnly);
  EXPECT_FALSE(browser->isChecked());
  EXPECT_FALSE(Action("menuBrowse")->isChecked());
  EXPECT_FALSE(Action("menuHoriz")->isEnabled());
  elements->trigger();  // the last pane stays
  EXPECT_EQ(user_settings_.view, ViewMode::ElementsOnly);
  EXPECT_TRUE(elements->isChecked());
  EXPECT_TRUE(Action("menuViewElements")->isChecked());
  browser->trigger();
  EXPECT_EQ(user_settings_.view, ViewMode::Horizontal);
  EXPECT_TRUE(Action("menuHoriz")->isChecked());
}

}  // namespace
}  // namespace kelvane::testing
