/*
 * Builds the menu bar, toolbar, status bar and tray icon, and keeps the enabled and checked states
 * of their items in step with the shell controller. Every menu item and toolbar button is stored
 * by object name in actions_, and ApplyMenus and ApplyButtons find them there, so both need
 * BuildMenus and BuildToolbar to have run first. Triggered actions call the commands object or the
 * controller, and the ticks and enabled flags are then rewritten from the controller's state
 * instead of being kept here.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "gui/main_window.h"

namespace kelvane {

// The action goes into the menu and into actions_ under its object name; a later item with the
// same name replaces the earlier one in the hash. With the default key sequence the item gets no
// shortcut.
QAction* MainWindow::AddMenuItem(QMenu* menu, const char* name, const QString& caption,
                              const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  actions_.insert(action->objectName(), action);
  return action;
}

void MainWindow::BuildMenus() {
  Commands& commands = shell_.Command();
  // Connects a trigger to a slot with the window as context, so the connection ends when the
  // window is destroyed; the auto parameter lets each call pass its own lambda type.
  auto route = [this](QAction* action, auto slot) {
    connect(action, &QAction::triggered, this, slot);
  };

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("menuFile"));
  route(AddMenuItem(file, "menuOpen", QStringLiteral("&Open File")),
        [&commands] { commands.OpenFile(); });
  route(AddMenuItem(file, "menuExport", QStringLiteral("&Export list to text file")),
        [&commands] { commands.ExportList(); });
  route(AddMenuItem(file, "menuSave", QStringLiteral("&Save Email Addresses")),
        [&commands] { commands.SaveEmail(); });
  file->addSeparator();
  route(AddMenuItem(file, "MenuSetup", QStringLiteral("&Setup")),
        [&commands] { commands.Setup(true); });
  file->addSeparator();
  // AddMenuItem sets F12 alone; setShortcuts then replaces that with F12 and Ctrl+Q, so either key
  // closes the window through the normal close path.
  QAction* exit = AddMenuItem(file, "menuExit", QStringLiteral("E&xit"), QKeySequence(Qt::Key_F12));
  exit->setShortcuts({QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  route(exit, [this] { close(); });

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("menuEdit"));
  route(AddMenuItem(edit, "menuFind", QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F)),
        [&commands] { commands.Find(); });
  route(AddMenuItem(edit, "menuFindNext", QStringLiteral("Find &Next"), QKeySequence(Qt::Key_F3)),
        [&commands] { commands.FindNext(); });
  edit->addSeparator();
  route(AddMenuItem(edit, "menuDelete", QStringLiteral("&Delete File")),
        [&commands] { commands.DeleteFile(); });
  edit->addSeparator();
  BuildAddressShortcuts(edit);

  QMenu* retrieve = menuBar()->addMenu(QStringLiteral("&Retrieve"));
  retrieve->setObjectName(QStringLiteral("menuDownload"));
  route(AddMenuItem(retrieve, "menuRetrieveSelected", QStringLiteral("Retrieve &Selected Items"),
                    QKeySequence(Qt::Key_F2)),
        [&commands] { commands.RetrieveSelected(); });
  route(AddMenuItem(retrieve, "menuRManual", QStringLiteral("Retrieve &Manually via HTTP")),
        [&commands] { commands.RetrieveManually(); });
  route(AddMenuItem(retrieve, "menuRetryFailed", QStringLiteral("Retry &Failed")),
        [&commands] { commands.RetryFailed(); });
  // Escape stops whatever runs; an open dialog takes it first and closes.
  route(AddMenuItem(retrieve, "menuStop", QStringLiteral("S&top"), QKeySequence(Qt::Key_Escape)),
        [&commands] { commands.StopAction(); });
  retrieve->addSeparator();
  route(AddMenuItem(retrieve, "menuLarge", QStringLiteral("&Large Image Preview")),
        [&commands] { commands.LargePreview(); });
  QAction* preview =
      AddMenuItem(retrieve, "menuPreview", QStringLiteral("&Preview Incoming Images"),
                  QKeySequence(Qt::Key_F4));
  // Checkable so the menu can show a tick, which ApplyMenus sets from the controller's preview
  // state.
  preview->setCheckable(true);
  route(preview, [this] { shell_.TogglePreview(); });

  QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("menuWindow"));
  // Each row gives an item's name, caption, single-key shortcut and the controller method it
  // calls. ApplyMenus sets the ticks of these four items, and the enabled state of the last two,
  // by name, so a new row has its tick set only if ApplyMenus also names it.
  const struct {
    const char* name;
    QString caption;
    Qt::Key key;
    void (ShellController::*operation)();
  } views[] = {
      {"menuBrowse", QStringLiteral("&View Browser"), Qt::Key_F6, &ShellController::ToggleBrowser},
      {"menuViewElements", QStringLiteral("View &Elements"), Qt::Key_F7,
       &ShellController::ToggleElements},
      {"menuHoriz", QStringLiteral("&Horizontal Browser/Elements"), Qt::Key_F8,
       &ShellController::SplitHorizontal},
      {"menuVert", QStringLiteral("Vertical &Browser/Elements"), Qt::Key_F9,
       &ShellController::SplitVertical},
  };
  for (const auto& view : views) {
    QAction* action = AddMenuItem(window, view.name, view.caption, QKeySequence(view.key));
    action->setCheckable(true);
    // The member pointer is copied out of the table, so the lambda captures only that pointer and
    // the window, not the loop's element.
    const auto operation = view.operation;
    route(action, [this, operation] { (shell_.*operation)(); });
  }

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("menuHelp"));
  route(AddMenuItem(help, "menuQuickHelp", QStringLiteral("&Quick Help"), QKeySequence(Qt::Key_F1)),
        [this] { ShowQuickHelp(); });
  route(AddMenuItem(help, "menuSupport", QStringLiteral("&Support")),
        [&commands] { commands.Support(); });
  help->addSeparator();
  route(AddMenuItem(help, "menuAbout", QStringLiteral("&About")), [this] { ShowAbout(); });
}

// Ctrl+L and Alt+D, as in web browsers, put the caret in the address box.
void MainWindow::BuildAddressShortcuts(QMenu* menu) {
  QAction* focus_address = AddMenuItem(menu, "focusAddress", QStringLiteral("Go to &Address"));
  focus_address->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::ALT | Qt::Key_D)});
  connect(focus_address, &QAction::triggered, this, [this] {
    // The focus reason marks the focus as coming from a shortcut; the text is selected so that
    // typing replaces it. The line edit is checked for null because a combo only has one while it
    // is editable.
    address_combo_->setFocus(Qt::ShortcutFocusReason);
    if (address_combo_->lineEdit() != nullptr) address_combo_->lineEdit()->selectAll();
  });
}

void MainWindow::BuildToolbar() {
  tool_bar_ = new QToolBar(canvas_);
  tool_bar_->setObjectName(QStringLiteral("Toolbar1"));
  tool_bar_->setMovable(false);
  tool_bar_->setFloatable(false);
  tool_bar_->setIconSize(QSize(16, 16));
  tool_bar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Captions under 16-pixel icons in a bar 38 pixels high, as the buttons were designed.
  QFont caption_font = tool_bar_->font();
  caption_font.setPointSizeF(7.5);
  tool_bar_->setFont(caption_font);
  tool_bar_->setContentsMargins(0, 0, 0, 0);
  tool_bar_->setStyleSheet(QStringLiteral(
      "QToolBar { padding: 0px; border: none; } QToolButton { padding: 0px 3px; margin: 0px; }"));
  // Counts separators so that each gets its own name: the first is Toolbar1Separator1, the second
  // Toolbar1Separator2.
  int separators = 0;
  for (const ToolbarEntry& entry : CommandState::Toolbar()) {
    if (entry.IsSeparator()) {
      tool_bar_->addSeparator()->setObjectName(
          QStringLiteral("Toolbar1Separator%1").arg(++separators));
      continue;
    }
    const QIcon icon(QStringLiteral(":/icons/%1.svg").arg(entry.icon));
    const QString name = entry.name;
    // The Display entry becomes a split button: clicking its face acts like any other toolbar
    // button, and its arrow opens a menu of two checkable entries that tell the controller which
    // one was picked.
    if (entry.button == ToolbarButton::Display) {
      auto* menu = new QMenu(tool_bar_);
      display_browser_ = menu->addAction(kDisplayBrowserCaption);
      display_browser_->setObjectName(QStringLiteral("DisplayBrowser"));
      display_elements_ = menu->addAction(kDisplayElementsCaption);
      display_elements_->setObjectName(QStringLiteral("DisplayElements"));
      // Inside this loop the name entry means the bound DisplayEntry and hides the loop's
      // ToolbarEntry; after the loop, entry.button refers to the toolbar entry again. Each lambda
      // captures its own DisplayEntry by copy.
      for (auto [entry_action, entry] : {std::pair{display_browser_, DisplayEntry::Browser},
                                         std::pair{display_elements_, DisplayEntry::Elements}}) {
        entry_action->setCheckable(true);
        connect(entry_action, &QAction::triggered, this,
                [this, entry] { shell_.DisplayEntryClicked(entry); });
      }
      auto* face = new QAction(icon, name, tool_bar_);
      face->setObjectName(name);
      connect(face, &QAction::triggered, this,
              [this, button = entry.button] { shell_.Command().ToolbarClicked(button); });
      display_button_ = new QToolButton(tool_bar_);
      display_button_->setObjectName(QStringLiteral("DisplayButton"));
      display_button_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      display_button_->setPopupMode(QToolButton::MenuButtonPopup);
      display_button_->setDefaultAction(face);
      display_button_->setMenu(menu);
      tool_bar_->addWidget(display_button_);
      // The face is stored under the entry's name like every other button, so ApplyButtons enables
      // it as well.
      actions_.insert(name, face);
      continue;
    }
    QAction* action = tool_bar_->addAction(icon, name);
    action->setObjectName(name);
    actions_.insert(name, action);
    connect(action, &QAction::triggered, this,
            [this, button = entry.button] { shell_.Command().ToolbarClicked(button); });
  }
}

void MainWindow::BuildStatusBar() {
  statusBar()->setObjectName(QStringLiteral("statbar"));
  status_left_ = new QLabel(statusBar());
  status_left_->setObjectName(QStringLiteral("statbarPanel1"));
  status_right_ = new QLabel(statusBar());
  status_right_->setObjectName(QStringLiteral("statbarPanel2"));
  status_progress_ = new QLabel(statusBar());
  status_progress_->setObjectName(QStringLiteral("statbarProgress"));
  for (QLabel* panel : {status_left_, status_progress_, status_right_}) {
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
  }
  // Stretch factors: the left panel has none and keeps the width ApplyPanes gives it, while spare
  // width is split 3 to 1 between the progress line and the right panel, so 400 spare pixels
  // become 300 and 100.
  statusBar()->addWidget(status_left_);
  statusBar()->addWidget(status_progress_, 3);
  statusBar()->addWidget(status_right_, 1);
  // The progress line starts hidden and appears only when the status model signals that it should
  // be shown.
  status_progress_->hide();
  connect(&shell_.Status(), &StatusModel::ProgressLineChanged, this,
          [this](const QString& line) { status_progress_->setText(line); });
  connect(&shell_.Status(), &StatusModel::ProgressLineShownChanged, status_progress_,
          &QLabel::setVisible);
}

void MainWindow::BuildTray() {
  // Uses the window icon set in the constructor, so BuildTray must run after setWindowIcon.
  tray_icon_ = new QSystemTrayIcon(windowIcon(), this);
  tray_icon_->setObjectName(QStringLiteral("tray_icon"));
  // Showing the window hides the tray icon; done inside the icon's own mouse
  // event that pulls the ground from under Qt's handler, so it waits until the
  // event has returned.
  connect(tray_icon_, &QSystemTrayIcon::activated, &shell_, &ShellController::TrayActivated,
          Qt::QueuedConnection);
}

void MainWindow::ApplyMenus() {
  const ViewMenuState& view = shell_.ViewMenu();
  // actions_.value gives null for a name it does not hold, so each name here must match one given
  // in BuildMenus; the display menu's two entries repeat the Browse and Elements ticks.
  actions_.value(QStringLiteral("menuBrowse"))->setChecked(view.browse_checked);
  actions_.value(QStringLiteral("menuViewElements"))->setChecked(view.elements_checked);
  QAction* horiz = actions_.value(QStringLiteral("menuHoriz"));
  horiz->setChecked(view.horiz_checked);
  horiz->setEnabled(view.horiz_enabled);
  QAction* vert = actions_.value(QStringLiteral("menuVert"));
  vert->setChecked(view.vert_checked);
  vert->setEnabled(view.vert_enabled);
  display_browser_->setChecked(view.browse_checked);
  display_elements_->setChecked(view.elements_checked);
  actions_.value(QStringLiteral("menuPreview"))->setChecked(shell_.PreviewChecked());
}

void MainWindow::ApplyButtons() {
  const CommandState& buttons = shell_.Buttons();
  for (const ToolbarEntry& entry : CommandState::Toolbar()) {
    if (entry.IsSeparator()) continue;
    // Separators have no entry in actions_, so they are skipped; every other toolbar entry,
    // including the Display face, is enabled according to the command state.
    actions_.value(entry.name)->setEnabled(buttons.ButtonEnabled(entry.button));
  }
  display_button_->setEnabled(buttons.ButtonEnabled(ToolbarButton::Display));
  actions_.value(QStringLiteral("menuStop"))
      ->setEnabled(buttons.ButtonEnabled(ToolbarButton::Stop));
  // These three items share one switch, and Retry Failed also needs a batch with failures: when
  // the connect menus are enabled but failed_to_retry_ is false, the three are enabled and Retry
  // Failed stays disabled.
  for (const char* name : {"menuOpen", "menuRetrieveSelected", "menuRManual"})
    actions_.value(QString::fromLatin1(name))->setEnabled(buttons.ConnectMenusEnabled());
  actions_.value(QStringLiteral("menuRetryFailed"))
      ->setEnabled(buttons.ConnectMenusEnabled() && failed_to_retry_);
}

void MainWindow::SetFailedToRetry(bool failed) {
  // The flag is stored and applied at once, so Retry Failed follows it without waiting for the
  // next Changed signal.
  failed_to_retry_ = failed;
  ApplyButtons();
}

}  // namespace kelvane
