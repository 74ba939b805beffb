#include "core/shell/shell_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include <QDir>
#include <QTemporaryDir>

#include "core/address/address_secret.h"
#include "core/run/program_folder.h"
#include "core/run/settings_keys.h"
#include "core/run/shell_open.h"
#include "core/shell/fake_window_host.h"
#include "core/shell/message_text.h"
#include "core/shell/setup_load_steps.h"
#include "core/shell/shell_texts.h"
#include "support/memory_settings_store.h"
#include "support/scripted_prompter.h"
#include "support/wait_for.h"

namespace kelvane {
namespace {

using testing::FakeWindowHost;
using testing::MemorySettingsStore;
using testing::DrainEvents;
using testing::ScriptedPrompter;
using testing::WaitFor;

// The close of a window: put off to the next turn of the event loop, the
// window asks to be closed again, and that close goes through.
bool CloseWindow(ShellController& shell, FakeWindowHost& host) {
  const qsizetype asked_before = host.log.count("close later");
  if (shell.CloseRequest()) return true;
  WaitFor([&] { return host.log.count("close later") > asked_before; },
          "the window's second close");
  return shell.CloseRequest();
}

class Guard : public InstanceGuard {
 public:
  bool TryClaim() override { return free; }
  bool free = true;
};

class Opener : public ShellOpener {
 public:
  bool Open(const QString& target) override {
    opened.append(target);
    return works;
  }
  bool works = true;
  QStringList opened;
};

class ShellControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    qputenv("KELVANE_HOME", home_.path().toUtf8());
    shell_.SetHost(&host_);
    shell_.SetSetupHook(&setup_);
  }
  void TearDown() override { qunsetenv("KELVANE_HOME"); }

  // A store as a previous run leaves it, so start-up asks nothing.
  void StoreUsedBefore() {
    store_.Set("QHShow", "1");
    store_.Set("Email", "me@example.org");
  }

  QTemporaryDir home_;
  Operations operations_;
  UserSettings user_settings_;
  CurrentPage current_page_;
  MemorySettingsStore store_;
  ScriptedPrompter prompter_;
  Guard guard_;
  Opener opener_;
  ShellController shell_{operations_, user_settings_, current_page_, store_, prompter_, guard_,
                         opener_};
  FakeWindowHost host_{shell_};
  SetupLoadSteps setup_{user_settings_, store_};
};

// The progress line takes its place while a line is shown: the layout runs
// when it comes and when it goes, not for each new line in between.
TEST_F(ShellControllerTest, TheProgressLineTakesItsPlaceWhileShown) {
  StoreUsedBefore();
  shell_.StartUp();
  int passes = 0;
  QObject::connect(&shell_, &ShellController::LayoutChanged, [&passes] { ++passes; });
  StatusModel& status = shell_.Status();
  const struct {
    const char* line;
    bool shown;
    int passes;
  } steps[] = {{"a.bin  0 B", true, 1}, {"a.bin  50 B", true, 1}, {"", false, 2}, {"", false, 2}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    status.SetProgressLine(QString::fromLatin1(step.line));
    EXPECT_EQ(status.ProgressLineShown(), step.shown);
    EXPECT_EQ(passes, step.passes);
  }
}

TEST_F(ShellControllerTest, AFirstRunAsksUntilTheEmailAddressIsUsable) {
  prompter_.QueueInput("me@example");
  prompter_.QueueInput("me.example.org");
  prompter_.QueueInput("me@example.org");
  ASSERT_EQ(shell_.StartUp(), ShellController::StartResult::Ready);

  EXPECT_EQ(host_.log.mid(0, 3), (QStringList{"splash", "quickhelp", "caption"}));
  EXPECT_EQ(host_.caption, "Kelvane! v3.6");
  EXPECT_EQ(host_.tray_tip, "Kelvane! 3.6");
  EXPECT_FALSE(host_.tray_visible);
  // An unusable answer is refused with the reason and offered again to correct.
  const QList<ScriptedPrompter::Asked>& asked = prompter_.AskedBoxes();
  ASSERT_EQ(asked.size(), 5);
  const QStringList offered{"", "me@example", "me.example.org"};
  for (int i = 0; i < 5; i += 2) {
    EXPECT_EQ(asked[i].kind, ScriptedPrompter::Kind::Input);
    EXPECT_EQ(asked[i].title, "Email");
    EXPECT_EQ(asked[i].text, "Please enter your email address for ftp downloads.");
    EXPECT_EQ(asked[i].default_text, offered[i / 2]);
  }
  EXPECT_EQ(asked[1].kind, ScriptedPrompter::Kind::Information);
  EXPECT_EQ(asked[1].text,
            "\"me@example\" is not an email address: it needs a name, an @ and a domain such "
            "as example.org.");
  EXPECT_TRUE(asked[3].text.startsWith("\"me.example.org\" is not an email address"));
  EXPECT_EQ(store_.Value("Email"), "me@example.org");
  EXPECT_EQ(user_settings_.email, "me@example.org");
  EXPECT_EQ(store_.Value("QHShow"), "1");

  // The setup state was created hidden and set up the destination directory.
  EXPECT_TRUE(setup_.Created());
  EXPECT_EQ(setup_.EmailBox(), "me@example.org");
  const QString download = QDir(home_.path()).absolutePath() + "/Download/";
  EXPECT_EQ(user_settings_.destination, download);
  EXPECT_TRUE(QDir(download).exists());
  EXPECT_FALSE(store_.Has("DestDir"));  // written by the shutdown, not here

  // Three quarters of the screen's width and 600 pixels high, centred.
  ASSERT_FALSE(host_.set_geometries.isEmpty());
  EXPECT_EQ(host_.set_geometries.first(), (TwipRect{2400, 900, 14400, 9000}));
  EXPECT_EQ(host_.geometry, (TwipRect{2400, 900, 14400, 9000}));
  EXPECT_EQ(host_.shown_address, "");
  EXPECT_EQ(user_settings_.view, ViewMode::Horizontal);
  EXPECT_TRUE(shell_.ViewMenu().horiz_checked);
  EXPECT_TRUE(user_settings_.preview_on);
  EXPECT_TRUE(shell_.PreviewChecked());
  EXPECT_EQ(user_settings_.proxy_port, 1080);
}

// Cancel, Escape and the close box all answer empty: no address, no trap.
TEST_F(ShellControllerTest, CancellingTheEmailQuestionMeansNoAddress) {
  prompter_.QueueInput("");
  ASSERT_EQ(shell_.StartUp(), ShellController::StartResult::Ready);
  EXPECT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_TRUE(user_settings_.email.isEmpty());
  EXPECT_TRUE(setup_.Created());  // the destination directory is set up all the same

  // The answer stands: the next start asks nothing.
  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  ShellController next(operations, user_settings, current_page, store_, prompter_, guard_, opener_);
  FakeWindowHost host(next);
  next.SetHost(&host);
  next.StartUp();
  EXPECT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_TRUE(user_settings.email.isEmpty());
}

TEST_F(ShellControllerTest, ALaterRunAsksNothingAndLoadsNoSetupState) {
  StoreUsedBefore();
  store_.Set("ProxyHost", "proxy.local");
  store_.Set("ProxyPort", "3128");
  const QTemporaryDir somewhere;
  store_.Set("DestDir", somewhere.path() + '/');
  store_.Set("Font", "Serif");
  store_.Set("FontSize", "12");
  shell_.StartUp();
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
  EXPECT_FALSE(host_.log.contains("quickhelp"));
  EXPECT_FALSE(setup_.Created());
  EXPECT_EQ(user_settings_.proxy_host, "proxy.local");
  EXPECT_EQ(user_settings_.proxy_port, 3128);
  EXPECT_EQ(user_settings_.destination, somewhere.path() + '/');
  EXPECT_EQ(host_.font_name, "Serif");
  EXPECT_EQ(host_.font_size, 12);
  EXPECT_TRUE(store_.WrittenKeys().isEmpty());
}

TEST_F(ShellControllerTest, TheStoredViewIsRestoredThroughTheViewOperations) {
  struct Case {
    const char* stored;
    quint8 mode;
    bool browse, code, horiz, vert, split_enabled;
  };
  const Case cases[] = {
      {"0", 0, false, true, false, false, true},   {"1", 2, true, true, true, false, true},
      {"2", 2, true, true, true, false, true},     {"3", 2, true, true, true, false, true},
      {"7", 7, false, false, false, false, false}, {"abc", 255, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    Operations operations;
    UserSettings user_settings;
    CurrentPage current_page;
    MemorySettingsStore store;
    store.Set("QHShow", "1");
    store.Set("Email", "me@example.org");
    store.Set("EnableBrowser", c.stored);
    ShellController shell(operations, user_settings, current_page, store, prompter_, guard_,
                          opener_);
    FakeWindowHost host(shell);
    shell.SetHost(&host);
    shell.StartUp();
    const ViewMenuState& menu = shell.ViewMenu();
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(quint8(user_settings.view), c.mode);
    EXPECT_EQ(menu.browse_checked, c.browse);
    EXPECT_EQ(menu.elements_checked, c.code);
    EXPECT_EQ(menu.horiz_checked, c.horiz);
    EXPECT_EQ(menu.vert_checked, c.vert);
    EXPECT_EQ(menu.horiz_enabled, c.split_enabled);
    EXPECT_EQ(menu.vert_enabled, c.split_enabled);
  }
}

TEST_F(ShellControllerTest, AStoredPlaceOffTheScreenComesBackOnIt) {
  StoreUsedBefore();
  store_.Set("Top", "20000");
  store_.Set("Left", "-50");
  store_.Set("Width", "9000");
  store_.Set("Height", "7000");
  shell_.StartUp();
  EXPECT_EQ(host_.set_geometries.first(), (TwipRect{0, 10800 - 7000, 9000, 7000}));
  // The layout pass keeps it off the screen's very edge.
  EXPECT_EQ(host_.geometry, (TwipRect{100, 10800 - 7000, 9000, 7000}));
}

TEST_F(ShellControllerTest, AStoredGeometryWithAnUnreadablePartIsPlacedAsOnAFirstStart) {
  StoreUsedBefore();
  store_.Set("Top", "500");
  store_.Set("Left", "500");
  store_.Set("Width", "9000");
  store_.Set("Height", "abc");
  shell_.StartUp();
  EXPECT_EQ(host_.geometry, (TwipRect{2400, 900, 14400, 9000}));
}

TEST_F(ShellControllerTest, TheStoredPreviewFlagDecidesTheMenuCheck) {
  struct Case {
    const char* stored;
    bool on;
  };
  for (const Case& c :
       {Case{"False", false}, Case{"0", false}, Case{"1", true}, Case{"True", true}}) {
    Operations operations;
    UserSettings user_settings;
    CurrentPage current_page;
    MemorySettingsStore store;
    store.Set("QHShow", "1");
    store.Set("Email", "me@example.org");
    store.Set("Preview", c.stored);
    ShellController shell(operations, user_settings, current_page, store, prompter_, guard_,
                          opener_);
    FakeWindowHost host(shell);
    shell.SetHost(&host);
    shell.StartUp();
    EXPECT_EQ(user_settings.preview_on, c.on) << c.stored;
    EXPECT_EQ(shell.PreviewChecked(), c.on) << c.stored;
  }
}

TEST_F(ShellControllerTest, ASecondInstanceEndsAtOnceAndTouchesNothing) {
  guard_.free = false;
  EXPECT_EQ(shell_.StartUp(), ShellController::StartResult::SecondInstance);
  EXPECT_TRUE(host_.log.isEmpty());
  EXPECT_TRUE(host_.set_geometries.isEmpty());
  EXPECT_TRUE(store_.WrittenKeys().isEmpty());
  EXPECT_TRUE(prompter_.AskedBoxes().isEmpty());
}

// Whatever runs (a page load, a page transfer, a connect, crawl or retrieval), the
// close asks once: keep working refuses it; "Stop and quit" stops the
// operation and closes the window when the operation has ended.
TEST_F(ShellControllerTest, ClosingWhileWorkingAsksOnceToStopAndQuit) {
  StoreUsedBefore();
  shell_.StartUp();
  bool transfer_busy = false;
  shell_.SetTransferBusyProbe([&] { return transfer_busy; });
  const QString question = "Kelvane! is still working. Stop and quit, or keep working?";
  std::optional<BusyScope> busy;
  const std::function<void(bool)> working[] = {
      [&](bool on) { host_.browser_busy = on; },
      [&](bool on) { transfer_busy = on; },
      [&](bool on) { on ? void(busy.emplace(shell_.Buttons())) : busy.reset(); },
  };
  for (const auto& set_working : working) {
    set_working(true);
    prompter_.QueueAnswer(Prompter::Answer::No);  // keep working
    EXPECT_FALSE(shell_.CloseRequest());
    ASSERT_FALSE(prompter_.AskedBoxes().isEmpty());
    EXPECT_EQ(prompter_.AskedBoxes().last().text, question);
    EXPECT_FALSE(operations_.StopRequested());
    set_working(false);
  }
  EXPECT_EQ(prompter_.AskedBoxes().size(), 3);
  EXPECT_TRUE(store_.WrittenKeys().isEmpty());

  busy.emplace(shell_.Buttons());  // a retrieval
  prompter_.QueueAnswer(Prompter::Answer::Yes);
  EXPECT_FALSE(shell_.CloseRequest());
  EXPECT_TRUE(operations_.StopRequested());
  EXPECT_FALSE(shell_.CloseRequest());  // a second click waits without asking again
  EXPECT_EQ(prompter_.AskedBoxes().size(), 4);
  DrainEvents();
  EXPECT_FALSE(host_.log.contains("close later"));  // still unwinding
  busy.reset();  // the retrieval has ended
  WaitFor([&] { return host_.log.contains("close later"); }, "the close once idle");
  EXPECT_TRUE(CloseWindow(shell_, host_));
  EXPECT_TRUE(store_.Has("Width"));
}

TEST_F(ShellControllerTest, TheShutDownWritesTheNormalGeometryAndTheState) {
  for (WindowShowState state :
       {WindowShowState::Normal, WindowShowState::Minimized, WindowShowState::Maximized}) {
    Operations operations;
    UserSettings user_settings;
    CurrentPage current_page;
    MemorySettingsStore store;
    store.Set("QHShow", "1");
    store.Set("Email", "me@example.org");
    ShellController shell(operations, user_settings, current_page, store, prompter_, guard_,
                          opener_);
    FakeWindowHost host(shell);
    shell.SetHost(&host);
    shell.StartUp();
    host.geometry = {1500, 1200, 8000, 7000};
    host.state = state;
    user_settings.proxy_host = "proxy.local";
    user_settings.proxy_port = 8080;
    user_settings.destination = "/data/in/";
    current_page.address = "ftp://anna:s3cr@t@ftp.example.org/pub/";
    shell.ToggleElements();  // browser only
    user_settings.preview_on = false;
    ASSERT_TRUE(CloseWindow(shell, host));
    SCOPED_TRACE(int(state));
    // A maximised window stays so: its normal geometry is at hand.
    const bool maximized = state == WindowShowState::Maximized;
    EXPECT_EQ(host.state, maximized ? WindowShowState::Maximized : WindowShowState::Normal);
    EXPECT_EQ(host.log.filter("close").size(), 3);  // tools, secondary, then the window
    EXPECT_EQ(store.WrittenKeys(),
              (QStringList{"Top", "Left", "Width", "Height", "Maximized", "ProxyHost",
                           "ProxyPort", "DestDir", "EnableBrowser", "Preview", "QueueShown",
                           "QueueSplitter", "IP"}));
    EXPECT_EQ(store.Value("Maximized"), maximized ? "True" : "False");
    EXPECT_EQ(store.Value("Top"), "1200");
    EXPECT_EQ(store.Value("Left"), "1500");
    EXPECT_EQ(store.Value("Width"), "8000");
    EXPECT_EQ(store.Value("Height"), "7000");
    EXPECT_EQ(store.Value("ProxyHost"), "proxy.local");
    EXPECT_EQ(store.Value("ProxyPort"), "8080");
    EXPECT_EQ(store.Value("DestDir"), "/data/in/");
    EXPECT_EQ(store.Value("EnableBrowser"), "1");
    EXPECT_EQ(store.Value("Preview"), "False");
    EXPECT_EQ(store.Value("IP"), "ftp://anna@ftp.example.org/pub/");
  }
}

TEST_F(ShellControllerTest, MaximisedThePanesFillTheWindowAndTheNextStartMaximisesAgain) {
  StoreUsedBefore();
  store_.Set("EnableBrowser", "0");  // elements only
  shell_.StartUp();
  host_.geometry = {1500, 1200, 8000, 7000};
  host_.state = WindowShowState::Maximized;
  shell_.LayoutPass();
  EXPECT_EQ(shell_.Panes().elements_list.width, host_.maximized_geometry.width - 200);
  EXPECT_EQ(shell_.Panes().files_list.width, host_.maximized_geometry.width - 200);
  EXPECT_EQ(host_.geometry, (TwipRect{1500, 1200, 8000, 7000}));  // the normal one waits

  // Restored, the first pass still sees the maximised size: the window
  // manager brings the normal geometry back, the pass does not fight it.
  host_.state = WindowShowState::Normal;
  host_.geometry = host_.maximized_geometry;
  host_.set_geometries.clear();
  shell_.LayoutPass();
  EXPECT_TRUE(host_.set_geometries.isEmpty());
  host_.geometry = {1500, 1200, 8000, 7000};  // what the window manager restores
  shell_.LayoutPass();
  EXPECT_TRUE(host_.set_geometries.isEmpty());
  host_.state = WindowShowState::Maximized;
  shell_.LayoutPass();

  ASSERT_TRUE(CloseWindow(shell_, host_));
  EXPECT_EQ(store_.Value("Maximized"), "True");
  EXPECT_EQ(store_.Value("Width"), "8000");

  Operations operations;
  UserSettings user_settings;
  CurrentPage current_page;
  ShellController next(operations, user_settings, current_page, store_, prompter_, guard_, opener_);
  FakeWindowHost host(next);
  next.SetHost(&host);
  next.StartUp();
  EXPECT_TRUE(host.log.contains("maximized"));
  EXPECT_EQ(host.geometry, (TwipRect{1500, 1200, 8000, 7000}));
}

TEST_F(ShellControllerTest, AnAddressHandedOverBringsTheWindowToTheFrontAndConnects) {
  StoreUsedBefore();
  shell_.StartUp();
  int connects = 0;
  shell_.Command().SetHandler(Commands::Operation::Connect, [&connects] { ++connects; });

  shell_.AddressHandedOver(QString());  // a second start without an address
  EXPECT_EQ(host_.log.last(), "front");
  EXPECT_EQ(connects, 0);

  shell_.AddressHandedOver(" http://example.org/page.html\n");
  EXPECT_EQ(host_.shown_address, "http://example.org/page.html");
  EXPECT_EQ(connects, 1);

  BusyScope busy(shell_.Buttons());  // busy: the address waits in the box
  shell_.AddressHandedOver("ftp://ftp.example.org/");
  EXPECT_EQ(host_.shown_address, "ftp://ftp.example.org/");
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(host_.log.filter("front").size(), 3);
}

TEST(AddressWithoutPassword, DropsOnlyThePassword) {
  const std::pair<const char*, const char*> cases[] = {
      {"ftp://user:pw@host/", "ftp://user@host/"},
      {"ftp://user:p@ss:w@host/dir/a:b@c", "ftp://user@host/dir/a:b@c"},
      {"ftp://user@host/", "ftp://user@host/"},
      {"ftp://host:21/pub/", "ftp://host:21/pub/"},
      {"http://www.example.org/a@b.html", "http://www.example.org/a@b.html"},
      {"https://u:p@example.org", "https://u@example.org"},
      {"user:pw@ftp.example.org/pub", "user@ftp.example.org/pub"},
      {"FTP.example.org", "FTP.example.org"},
      {"mailto:joe@example.org", "mailto:joe@example.org"},
      {"MAILTO:a:b@x.org?subject=c", "MAILTO:a:b@x.org?subject=c"},
      {"/abs:x@y", "/abs:x@y"},
      {"", ""},
  };
  for (const auto& [address, expected] : cases)
    EXPECT_EQ(AddressWithoutPassword(address), expected) << address;
}

// Status lines and messages hold addresses among other words.
TEST(MessageText, ShowsNoPasswordAndNoControlCharacter) {
  const std::pair<const char*, const char*> cases[] = {
      {"Error retrieving http://alice:s3cret@host/x.zip - server replied: Not Found",
       "Error retrieving http://alice@host/x.zip - server replied: Not Found"},
      {"ftp://alice:s3cret@host: password needed for bob@host",
       "ftp://alice@host: password needed for bob@host"},
      {"a http://u:p@h/ and ftp://v:q@i/ and mailto:x@y", "a http://u@h/ and ftp://v@i/ and mailto:x@y"},
      {"Connecting to host:21 as joe@example.org", "Connecting to host:21 as joe@example.org"},
      {"550 esc\x1b]0;TITLE\x07.pdf: No such file", "550 esc%1B]0;TITLE%07.pdf: No such file"},
      {"Warning: a\nWarning: b\r", "Warning: a\nWarning: b%0D"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(MessageText(text), expected) << text;
}

TEST_F(ShellControllerTest, MinimisingToTheTrayAndComingBack) {
  StoreUsedBefore();
  shell_.StartUp();
  store_.Set("Tray", "1");  // changed in the setup window: no restart needed
  host_.state = WindowShowState::Minimized;
  shell_.LayoutPass();
  EXPECT_TRUE(host_.hidden);
  EXPECT_TRUE(host_.tray_visible);
  shell_.TrayActivated();
  EXPECT_FALSE(host_.hidden);
  EXPECT_EQ(host_.state, WindowShowState::Normal);
  EXPECT_FALSE(host_.tray_visible);

  // Without a tray the window minimises normally and stays reachable.
  host_.tray_available = false;
  host_.state = WindowShowState::Minimized;
  shell_.LayoutPass();
  EXPECT_FALSE(host_.hidden);
}

TEST_F(ShellControllerTest, ADroppedSplitterStaysUntilTheNextResize) {
  StoreUsedBefore();
  shell_.StartUp();  // horizontal split
  host_.geometry = {500, 500, 9000, 8000};
  shell_.LayoutPass();
  EXPECT_EQ(shell_.Panes().splitter_bar.top, 3600);
  shell_.SplitterDrag(0, 600);
  shell_.SplitterDrop();
  EXPECT_EQ(shell_.Panes().splitter_bar.top, 4200);
  EXPECT_EQ(shell_.Panes().elements_list.height, 2400);
  shell_.LayoutPass();
  EXPECT_EQ(shell_.Panes().splitter_bar.top, 3600);
}

TEST_F(ShellControllerTest, BusyHidesTheBrowserPane) {
  StoreUsedBefore();
  shell_.StartUp();
  EXPECT_TRUE(shell_.Panes().browser_visible);
  {
    BusyScope busy(shell_.Buttons());
    EXPECT_FALSE(shell_.Panes().browser_visible);
  }
  EXPECT_TRUE(shell_.Panes().browser_visible);
}

// Hidden, the browser is no stop for Tab: a busy spell's end does not show it again.
TEST_F(ShellControllerTest, TheElementsAloneKeepTheBrowserHiddenAfterABusySpell) {
  StoreUsedBefore();
  store_.Set("EnableBrowser", "0");
  shell_.StartUp();
  ASSERT_EQ(user_settings_.view, ViewMode::ElementsOnly);
  { BusyScope busy(shell_.Buttons()); }
  EXPECT_FALSE(shell_.Panes().browser_visible);
}

TEST_F(ShellControllerTest, ShellOpenTellsWhenItCannotOpen) {
  opener_.works = false;
  EXPECT_FALSE(ShellOpen(opener_, prompter_, "/no/such/file"));
  ASSERT_EQ(prompter_.AskedTexts(), QStringList{"Error Executing Application or File Not Found"});
  opener_.works = true;
  shell_.Command().Support();  // the README shipped with the program, a local file
  EXPECT_EQ(opener_.opened.last(), ProgramPlaces::Current().ReadmeFile());
  EXPECT_TRUE(opener_.opened.last().endsWith("/README.md"));
  EXPECT_TRUE(opener_.opened.last().startsWith('/'));
  EXPECT_EQ(prompter_.AskedBoxes().size(), 1);
}

TEST_F(ShellControllerTest, ToolbarSetupIsModelessAndTheDisplayFaceDoesNothing) {
  QList<bool> setup_modal;
  QObject::connect(&shell_.Command(), &Commands::SetupRequested,
                   [&](bool modal) { setup_modal.append(modal); });
  shell_.Command().ToolbarClicked(ToolbarButton::Setup);
  shell_.Command().Setup(true);  // the File menu's Setup
  shell_.Command().ToolbarClicked(ToolbarButton::Display);
  EXPECT_EQ(setup_modal, (QList<bool>{false, true}));
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

TEST_F(ShellControllerTest, EntryPointsRunTheOperationAttachedToThem) {
  QStringList ran;
  Commands& commands = shell_.Command();
  commands.SetHandler(Commands::Operation::Previous, [&] { ran << "back"; });
  commands.SetHandler(Commands::Operation::Stop, [&] { ran << "stop"; });
  commands.ToolbarClicked(ToolbarButton::Previous);
  commands.ToolbarClicked(ToolbarButton::Stop);
  commands.ToolbarClicked(ToolbarButton::Next);  // nothing attached: nothing runs
  EXPECT_EQ(ran, (QStringList{"back", "stop"}));
}

}  // namespace
}  // namespace kelvane

namespace kelvane {
namespace {

// While an operation runs, only Stop, Find and the preview are let through;
// the others leave the wait message and run nothing.
TEST_F(ShellControllerTest, WhileBusyOnlyStopFindAndPreviewRun) {
  using Op = Commands::Operation;
  struct Case {
    Op operation;
    bool runs_while_busy;
  };
  const Case cases[] = {
      {Op::Connect, false},         {Op::Previous, false},   {Op::Next, false},
      {Op::RetrieveSelected, false}, {Op::RetrieveManually, false}, {Op::OpenFile, false},
      {Op::ExportList, false},      {Op::SaveEmail, false},  {Op::DeleteFile, false},
      {Op::Stop, true},             {Op::Find, true},        {Op::FindNext, true},
      {Op::LargePreview, true},
  };
  Commands& commands = shell_.Command();
  QList<int> ran;
  for (const Case& c : cases)
    commands.SetHandler(c.operation, [&ran, c] { ran << int(c.operation); });
  bool setup_shown = false;
  QObject::connect(&commands, &Commands::SetupRequested, [&] { setup_shown = true; });

  BusyScope busy(shell_.Buttons());
  for (const Case& c : cases) {
    shell_.Status().SetStatus(1, QString());
    ran.clear();
    switch (c.operation) {
      case Op::Connect: commands.Connect(); break;
      case Op::Previous: commands.GoBack(); break;
      case Op::Next: commands.GoForward(); break;
      case Op::Stop: commands.StopAction(); break;
      case Op::RetrieveSelected: commands.RetrieveSelected(); break;
      case Op::RetrieveManually: commands.RetrieveManually(); break;
      case Op::OpenFile: commands.OpenFile(); break;
      case Op::ExportList: commands.ExportList(); break;
      case Op::SaveEmail: commands.SaveEmail(); break;
      case Op::Find: commands.Find(); break;
      case Op::FindNext: commands.FindNext(); break;
      case Op::DeleteFile: commands.DeleteFile(); break;
      case Op::LargePreview: commands.LargePreview(); break;
      case Op::Count: break;
    }
    EXPECT_EQ(!ran.isEmpty(), c.runs_while_busy) << int(c.operation);
    EXPECT_EQ(shell_.Status().Status(1).isEmpty(), c.runs_while_busy) << int(c.operation);
  }
  commands.Setup(true);
  EXPECT_FALSE(setup_shown);
  EXPECT_EQ(shell_.Status().Status(1), "Please wait or stop current transaction.");
}

}  // namespace
}  // namespace kelvane
