#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QWebEngineView>

#include "gui/gui_fixture.h"
#include "platform/instance_channel.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

using StartCloseTest = GuiFixture;

TEST_F(StartCloseTest, AFirstRunShowsSplashQuickHelpAndAsksForTheEmailAddress) {
  constexpr int kShortSplashMs = 200;
  QStringList order;
  ModalWatcher splash(
      "frmSplash",
      [&](QWidget* window) {
        order.append("splash");
        // The splash stays up for its interval (the program's one second,
        // shortened here), counted by its own timer.
        const auto* timer = window->findChild<QTimer*>("splashTimer");
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), kShortSplashMs);
      },
      false);
  ModalWatcher help("frmQuickHelp", [&](QWidget* window) {
    order.append("quickhelp");
    EXPECT_EQ(window->windowTitle(), "Kelvane! - Quick Help");
    EXPECT_EQ(window->size(), QSize(400, 336));
    EXPECT_EQ(window->findChild<QLabel*>("ftpText")->text(),
              "If you have ever been on an FTP site and wished you could see the entire "
              "contents of the site on one screen, Kelvane! does this.  Simply type in the FTP "
              "address into the address box and connect.  Kelvane! will crawl and index all "
              "available files on the site.");
    auto* tabs = window->findChild<QTabWidget*>("help_tabs");
    EXPECT_EQ(tabs->tabText(0), "Kelvane! / Downloading");
    EXPECT_EQ(tabs->tabText(1), "FTP Capability / File Types");
    // Escape closes it.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
  });
  prompter_.QueueInput("nobody");
  prompter_.QueueInput("me@example.org");
  ASSERT_TRUE(Start(kShortSplashMs));

  EXPECT_EQ(MainWindow::kSplashMilliseconds, 1000);
  EXPECT_EQ(order, (QStringList{"splash", "quickhelp"}));
  ASSERT_EQ(prompter_.AskedBoxes().size(), 3);  // "nobody" is refused with the reason
  EXPECT_EQ(prompter_.AskedBoxes().at(1).kind, ScriptedPrompter::Kind::Information);
  EXPECT_EQ(prompter_.AskedBoxes().at(2).title, "Email");
  EXPECT_EQ(Stored("QHShow"), "1");
  EXPECT_EQ(Stored("Email"), "me@example.org");
  EXPECT_TRUE(QDir(home_.path() + "/Download").exists());
  EXPECT_EQ(window_->windowTitle(), "Kelvane! v3.6");
  // 800 x 600 at least where the screen has room, all of it on the screen.
  const QRect area = window_->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(window_->frameGeometry()));
  EXPECT_GE(window_->frameGeometry().width(), std::min(800, area.width()) - 8);
  EXPECT_GE(window_->height(), std::min(600, area.height() - 8));
  EXPECT_TRUE(window_->findChild<QAction*>("menuHoriz")->isChecked());
  EXPECT_TRUE(window_->findChild<QAction*>("menuPreview")->isChecked());
}

TEST_F(StartCloseTest, ClosingWhileThePageLoadsAsksAndKeepWorkingRefuses) {
  // A server that accepts and never answers keeps the browser loading.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  auto* browser = window_->Browser();
  browser->load(QUrl(QString("http://127.0.0.1:%1/").arg(silent.serverPort())));
  WaitFor([&] { return window_->BrowserBusy(); }, "window_->BrowserBusy()");

  prompter_.QueueAnswer(Prompter::Answer::No);
  EXPECT_FALSE(Close());
  EXPECT_TRUE(window_->isVisible());
  ASSERT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_EQ(prompter_.AskedBoxes().at(0).text,
            "Kelvane! is still working. Stop and quit, or keep working?");
  EXPECT_EQ(Stored("Width"), "<absent>");

  browser->stop();
  WaitFor([&] { return !window_->BrowserBusy(); }, "!window_->BrowserBusy()");
  EXPECT_TRUE(Close());
  EXPECT_TRUE(operations_.StopRequested());
  EXPECT_NE(Stored("Width"), "<absent>");
}

TEST_F(StartCloseTest, StopAndQuitWhileThePageLoadsClosesOnceItHasStopped) {
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  window_->Browser()->load(QUrl(QString("http://127.0.0.1:%1/").arg(silent.serverPort())));
  WaitFor([&] { return window_->BrowserBusy(); }, "window_->BrowserBusy()");

  prompter_.QueueAnswer(Prompter::Answer::Yes);
  EXPECT_FALSE(Close());  // the load stops first
  EXPECT_TRUE(window_->isVisible());
  // Stop's handler belongs to the connect step, which this fixture leaves out.
  window_->Browser()->stop();
  WaitFor([&] { return !window_->isVisible(); }, "!window_->isVisible()");
  EXPECT_EQ(prompter_.AskedBoxes().size(), 1);
  EXPECT_NE(Stored("Width"), "<absent>");
}

// Geometry in whole pixels: 15 twips each.
TEST_F(StartCloseTest, TheShutDownWritesTheNormalGeometryFromAMaximisedWindow) {
  SeedUsedBefore();
  Seed("Width", "7995");
  Seed("Height", "7500");
  Seed("Left", "900");
  Seed("Top", "600");
  Seed("EnableBrowser", "0");
  ASSERT_TRUE(Start());
  window_->AddressBox()->setEditText("ftp://anna:secret@127.0.0.1/pub/");
  current_page_.address = window_->AddressBox()->currentText();
  window_->showMaximized();
  WaitFor([&] { return window_->isMaximized(); }, "window_->isMaximized()");
  EXPECT_TRUE(Close());

  EXPECT_EQ(Stored("Width"), "7995");
  EXPECT_EQ(Stored("Height"), "7500");
  EXPECT_EQ(Stored("Left"), "900");
  EXPECT_EQ(Stored("Top"), "600");
  EXPECT_EQ(Stored("EnableBrowser"), "0");
  EXPECT_EQ(Stored("Preview"), "True");
  EXPECT_EQ(Stored("ProxyPort"), "1080");
  EXPECT_EQ(Stored("IP"), "ftp://anna@127.0.0.1/pub/");
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("secret"));
}

TEST_F(StartCloseTest, TheShutDownWritesTheNormalGeometryFromAMinimisedWindow) {
  SeedUsedBefore();
  Seed("Width", "7995");
  Seed("Height", "7500");
  Seed("Left", "900");
  Seed("Top", "600");
  ASSERT_TRUE(Start());
  window_->showMinimized();
  DrainEvents();
  EXPECT_TRUE(Close());
  EXPECT_EQ(Stored("Width"), "7995");
  EXPECT_EQ(Stored("Height"), "7500");
  EXPECT_EQ(Stored("Left"), "900");
  EXPECT_EQ(Stored("Top"), "600");
}

TEST_F(StartCloseTest, TheNextStartComesBackWhereTheWindowWas) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  window_->move(70, 50);
  window_->resize(640, 500);
  window_->findChild<QAction*>("menuVert")->trigger();
  DrainEvents();
  ASSERT_TRUE(Close());
  program_.reset();

  ASSERT_TRUE(Start());
  EXPECT_EQ(window_->pos(), QPoint(70, 50));
  EXPECT_EQ(window_->size(), QSize(640, 500));
  // A stored vertical split comes back as both panes, split horizontally.
  EXPECT_EQ(user_settings_.view, ViewMode::Horizontal);
}

TEST_F(StartCloseTest, WithoutATrayMinimisingNeverHidesTheWindow) {
  SeedUsedBefore();
  Seed("Tray", "1");
  ASSERT_TRUE(Start());
  ASSERT_FALSE(window_->TrayAvailable());  // the offscreen desktop has none
  window_->showMinimized();
  DrainEvents();
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(StartCloseTest, ASecondInstanceEndsAtOnceAndWritesNothing) {
  SingleInstanceLock first;
  ASSERT_TRUE(first.TryClaim());
  QProcess second;
  second.setProgram(QCoreApplication::applicationDirPath() + "/Kelvane");
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start();
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(SettingsFile()));
  EXPECT_TRUE(QDir(config_.path()).isEmpty());
  EXPECT_FALSE(QDir(home_.path() + "/Download").exists());
}

TEST_F(StartCloseTest, ASecondStartHandsItsAddressToTheRunningWindow) {
  SeedUsedBefore();
  ASSERT_TRUE(Start());
  InstanceChannel channel(guard_->ChannelPath());
  ASSERT_TRUE(channel.Listen());
  QObject::connect(&channel, &InstanceChannel::AddressReceived, shell_.get(),
                   &ShellController::AddressHandedOver, Qt::QueuedConnection);
  window_->showMinimized();
  DrainEvents();

  QProcess second;
  second.setProgram(QCoreApplication::applicationDirPath() + "/Kelvane");
  second.setArguments({"http://127.0.0.1:9/handed.html"});
  second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  second.start();
  WaitFor([&] { return second.state() == QProcess::NotRunning; },
          "second.state() == QProcess::NotRunning");
  EXPECT_EQ(second.exitCode(), 0);
  WaitFor(
      [&] { return window_->AddressBox()->currentText() == "http://127.0.0.1:9/handed.html"; }, "window_->AddressBox()->currentText() == \"http://127.0.0.1:9/handed.html\"");
  EXPECT_FALSE(window_->isMinimized());
  EXPECT_TRUE(window_->isVisible());
}

}  // namespace
}  // namespace kelvane::testing
