// The embedded browser and the engine share one session: a login made in the
// browser opens the gallery to the page scan, the size check and the
// retrieval, and the browser's cookies are kept on disk across a restart.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "core/lists/list_file.h"
#include "core/lists/row_list.h"
#include "core/lists/workspace.h"
#include "gui/gui_fixture.h"
#include "gui/setup_dialog.h"
#include "platform/http/network_transfer_control.h"
#include "support/fetch_text.h"
#include "support/http_test_server.h"
#include "support/qt_gtest_print.h"
#include "support/wait_for.h"

namespace kelvane::testing {
namespace {

class BrowserSessionTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // A run in a process of its own (see OneRunOfARestart) uses its parent's folder and server.
    home_path_ = qEnvironmentVariable(kSharedHome, home_.path());
    qputenv("KELVANE_HOME", home_path_.toUtf8());
    ASSERT_TRUE(WriteListFile(home_path_ + "/Filetypes.lst", {ListRow{"png", {}, 1}}));
    server_base_ = qEnvironmentVariable(kSharedServer);
    if (server_base_.isEmpty()) {
      QString error;
      ASSERT_TRUE(server_.Start(&error)) << error.toStdString();
      server_base_ = server_.Url("/").toString();
    }
    ASSERT_TRUE(dest_.isValid());
    gallery_ = At("/gallery");
  }
  QString At(const char* path) const { return server_base_ + QString::fromLatin1(path).mid(1); }
  // Runs one phase of OneRunOfARestart in a process of its own; true when it passed.
  bool RunInItsOwnProcess(const char* phase) {
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSharedHome, home_path_);
    environment.insert(kSharedServer, server_base_);
    environment.insert(kPhase, QString::fromLatin1(phase));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=BrowserSessionTest.OneRunOfARestart"});
    const bool ended = run.waitForFinished(120000);
    const QByteArray out = run.readAllStandardOutput();
    EXPECT_TRUE(ended && run.exitCode() == 0) << phase << "\n" << out.toStdString();
    return ended && run.exitCode() == 0 && out.contains("[  PASSED  ] 1 test");
  }

  static constexpr const char* kSharedHome = "KELVANE_TEST_SHARED_HOME";
  static constexpr const char* kSharedServer = "KELVANE_TEST_SHARED_SERVER";
  static constexpr const char* kPhase = "KELVANE_TEST_RESTART_PHASE";
  void StartWindow() {
    SeedUsedBefore();
    Seed("EnableBrowser", "3");
    Seed("DestDir", dest_.path() + u'/');
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    if (window_) window_->close();
    GuiFixture::TearDown();
  }

  // Loads `address` in the browser alone, as a click there would.
  void Browse(const QString& address) {
    bool loaded = false;
    const QMetaObject::Connection watch = QObject::connect(
        window_->Browser(), &QWebEngineView::loadFinished, [&loaded] { loaded = true; });
    window_->Browser()->load(QUrl(address));
    WaitFor([&loaded] { return loaded; }, "the browser to show " + address, 30000);
    QObject::disconnect(watch);
  }
  // Opens the gallery as the user does, by its address in the box, and waits
  // for the page scan to list it.
  void OpenGallery() {
    QLineEdit* edit = window_->AddressBox()->lineEdit();
    edit->setText(gallery_);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    WaitFor([this] {
      return engine_->workspace.elements_list.Count() == 3 && !engine_->scan.Running();
    }, "the gallery's three images in the list", 30000);
  }
  bool EngineHolds(const QByteArray& name) const {
    for (const QNetworkCookie& cookie : engine_->session.Cookies().AllCookies())
      if (cookie.name() == name) return true;
    return false;
  }
  QString BrowserText() {
    QString text;
    bool done = false;
    window_->Browser()->page()->runJavaScript(
        "document.body ? document.body.innerHTML : ''", [&](const QVariant& result) {
          text = result.toString();
          done = true;
        });
    WaitFor([&done] { return done; }, "the page's text", 10000);
    return text;
  }
  QStringList Sent() {
    NetworkTransferControl plain;
    return FetchText(plain, QUrl(At("/sent"))).split(u'\n', Qt::SkipEmptyParts);
  }
  QString Image(const char* path) const { return At(path); }

  HttpTestServer server_;
  QString server_base_;  // ends with "/"
  QString home_path_;
  QTemporaryDir dest_;
  QString gallery_;
};

TEST_F(BrowserSessionTest, ALoginInTheBrowserOpensTheGalleryToTheSizeCheckAndTheRetrieval) {
  StartWindow();
  // The cookie comes from a script of the page, so only the browser has it at first.
  Browse(At("/status/404"));
  window_->Browser()->page()->runJavaScript("document.cookie = 'session=letmein; path=/';");
  ASSERT_TRUE(WaitFor([this] { return EngineHolds("session"); },
                      "the browser's cookie in the engine's jar", 20000));

  OpenGallery();
  const QStringList rows = {Image("/gated/a.png"), Image("/gated/b.png"),
                            Image("/referred/c.png")};
  QStringList listed;
  for (int row = 0; row < engine_->workspace.elements_list.Count(); ++row)
    listed << engine_->workspace.elements_list.Text(row);
  ASSERT_EQ(listed, rows);

  engine_->sizes.Start();
  ASSERT_TRUE(WaitFor([this] { return !engine_->sizes.Running(); }, "the size check", 30000));
  EXPECT_TRUE(engine_->sizes.UnknownSizes().isEmpty());
  EXPECT_EQ(engine_->sizes.Total(), 3 * 58);

  QList<RetrievalItem> items;
  for (const QString& row : rows) items << RetrievalItem{row};
  ASSERT_TRUE(engine_->queue.Retrieve(items));
  ASSERT_TRUE(WaitFor([this] { return !engine_->queue.Running(); }, "the retrieval", 30000));
  EXPECT_EQ(QDir(dest_.path()).entryList(QDir::Files, QDir::Name),
            QStringList({"a.png", "b.png", "c.png"}));

  // The engine's requests of the images said what the browser's did.
  const QString agent = " agent=" + window_->Browser()->page()->profile()->httpUserAgent();
  const QString with_page = " cookie=session=letmein referer=" + gallery_ + agent;
  QStringList engine_asked;
  for (const QString& line : Sent())
    if (line.endsWith(agent) && line.contains(".png ")) engine_asked << line;
  QStringList expected;
  for (const char* path : {"/gated/a.png", "/gated/b.png", "/referred/c.png"})
    expected << QString::fromLatin1(path) + with_page;
  // The browser shows the images too; every request for them carries the login.
  for (const QString& line : expected) EXPECT_GE(engine_asked.count(line), 2) << line.toStdString();
  EXPECT_EQ(engine_asked.size(), engine_asked.count(expected[0]) +
                                     engine_asked.count(expected[1]) +
                                     engine_asked.count(expected[2]));
}

// A restart is a new process, as the program's is: the browser's store is
// opened once in a process. Each run is one in a process of its own.
TEST_F(BrowserSessionTest, ACookieTheEngineIsGivenIsTheBrowsersTooAndSurvivesARestart) {
  ASSERT_TRUE(RunInItsOwnProcess("login"));
  EXPECT_TRUE(RunInItsOwnProcess("check"));
}

// One run of the program, for the restart above.
TEST_F(BrowserSessionTest, OneRunOfARestart) {
  const QString phase = qEnvironmentVariable(kPhase);
  if (phase.isEmpty()) GTEST_SKIP() << "run by the restart test";
  StartWindow();
  if (phase == QLatin1String("login")) {
    // The retrieval of the login page, not the browser, is given the cookie.
    ASSERT_TRUE(engine_->queue.Retrieve({RetrievalItem{At("/login")}}));
    ASSERT_TRUE(WaitFor([this] { return !engine_->queue.Running(); }, "the retrieval", 30000));
    ASSERT_TRUE(EngineHolds("session"));
    Browse(gallery_);
    EXPECT_TRUE(BrowserText().contains("/gated/a.png"));
    ASSERT_TRUE(Close());
    return;
  }
  Browse(gallery_);
  EXPECT_TRUE(BrowserText().contains("/gated/a.png"));
  EXPECT_TRUE(EngineHolds("session"));
  OpenGallery();
}

// Setup's "Forget cookies and logins" empties the engine's jar and the
// browser's store: the gallery is closed to both until the next login.
TEST_F(BrowserSessionTest, ForgettingCookiesAndLoginsClosesTheGalleryToTheEngineAndTheBrowser) {
  StartWindow();
  Browse(At("/login"));
  ASSERT_TRUE(WaitFor([this] { return EngineHolds("session"); }, "the login's cookie", 20000));
  engine_->workspace.ftp_credentials.Remember("me", "ftp.test", 21, "secret");

  SetupDialog* setup = program_->setup_opener.ShowModeless();
  ASSERT_NE(setup, nullptr);
  auto* forget = setup->findChild<QPushButton*>(QStringLiteral("cmdForgetLogins"));
  ASSERT_NE(forget, nullptr);
  EXPECT_EQ(forget->text(), QStringLiteral("Forget cookies and logins"));
  forget->click();
  EXPECT_FALSE(forget->isEnabled());
  setup->reject();
  // Setup is closed on the event loop; the window takes pages again after it.
  ASSERT_TRUE(WaitFor([this] { return program_->setup_opener.Dialog() == nullptr; },
                      "Setup to close", 10000));

  EXPECT_TRUE(engine_->session.Cookies().AllCookies().isEmpty());
  EXPECT_FALSE(engine_->workspace.ftp_credentials.PasswordFor("me", "ftp.test", 21));
  Browse(gallery_);
  EXPECT_TRUE(BrowserText().contains("forbidden")) << BrowserText().toStdString();
  EXPECT_TRUE(engine_->session.Cookies().AllCookies().isEmpty());
}

}  // namespace
}  // namespace kelvane::testing
