#include "core/harvest/harvest_fixture.h"

#include <QFile>
#include <QTimer>

#include "core/lists/list_file.h"
#include "core/lists/row_list.h"
#include "core/shell/event_wait.h"

namespace kelvane::testing {

void ScriptedBrowser::Navigate(const QString& address) {
  asked << "navigate " + address;
  busy = true;
  emit BeforeNavigate(address);
  if (hang) return;
  QTimer::singleShot(0, this, [this, address] {
    if (!busy) return;
    busy = false;
    emit NavigateComplete(address);
  });
}

void ScriptedBrowser::Stop() {
  asked << "stop";
  busy = false;
}

void ScriptedBrowser::Follow(const QString& address) {
  emit BeforeNavigate(address);
  emit NavigateComplete(address);
}

QString ScriptedTransfer::OpenText(const QUrl& url) {
  opened << url.toString();
  const QString address = redirects.value(url.toString(), url.toString());
  final_url_ = QUrl(address);
  text_.clear();
  pos_ = 0;
  cancelled_ = false;
  last_error_.clear();
  executing_ = true;
  if (slow.contains(address)) WaitUntil([this] { return cancelled_; });
  executing_ = false;
  if (cancelled_) return {};
  if (failing.contains(address) || !pages.contains(address)) {
    last_error_ = QStringLiteral("Not Found");
    emit StateChanged(kStateFailed);
    return {};
  }
  // Half now, the rest through GetChunk, as the real control may do.
  const QString& page = pages[address];
  text_ = page;
  pos_ = page.size() / 2;
  emit StateChanged(kStateComplete);
  return page.left(pos_);
}

QString ScriptedTransfer::GetChunk(int max_chars) {
  const QString chunk = text_.mid(pos_, max_chars);
  pos_ += chunk.size();
  return chunk;
}

void ScriptedTransfer::Cancel() {
  ++cancels;
  cancelled_ = true;
  executing_ = false;
}

void ScriptedFtpClient::Connect(const QString& host, int port) {
  port_ = port;
  connected << host + u':' + QString::number(port);
  emit Error(kErrorConnectionClosed, QStringLiteral("no server here"));
}

void ScriptedHttpClient::StartGet(const QUrl& url) {
  asked << url.toString();
  open_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!open_) return;
    HttpData failed;
    failed.state = HttpData::kFailed;
    failed.reason = QStringLiteral("no server here");
    emit DataEvent(failed);
    open_ = false;
    emit StateChanged();
  });
}

void HarvestFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
  const QString catalogue = dir_.filePath("Filetypes.lst");
  QList<ListRow> rows;
  for (const char* wanted : {"gif", "jpg", "htm", "html", "zip", "class", "jar", "mail"})
    rows.append(ListRow{QString::fromLatin1(wanted), {}, 1});
  rows.append(ListRow{"css", {}, 0});
  ASSERT_TRUE(WriteListFile(catalogue, rows));
  setup_ = std::make_unique<SetupStateOwner>(run_, catalogue);
  scan_ = std::make_unique<PageScan>(PageScan::Context{
      run_, shell_.Status(), elements_, view_, fetch_, box_,
      [this](const QString& type) { return setup_->GetWantedType(type); }});
  crawler_ = std::make_unique<FtpCrawler>(
      CrawlContext{run_, shell_.Status(), shell_.Buttons(), workspace_, elements_, prompter_,
                   crawl_client_, [this](const QString& name) { return setup_->GetWantedType(name); }});
  connector_ = std::make_unique<Connector>(
      Connector::Context{shell_, elements_, box_, view_, *scan_, fetch_, browser_, http_,
                         *crawler_, sizes_, retrieval_client_});
  connector_->AttachCommands();
  run_.settings.view = ViewMode::Vertical;
  shell_.Ticker().Start();
  QObject::connect(&shell_.Status(), &StatusModel::StatusChanged, &shell_.Status(),
                   [this](int panel, const QString& text) {
                     if (panel == 1) status_log_ << text;
                   });
}

QString HarvestFixture::WritePage(const QString& name, const QByteArray& source) {
  QFile file(dir_.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(source);
  return "file://" + file.fileName();
}

void HarvestFixture::Enter(const QString& address) {
  box_.SetText(address);
  connector_->ConnectStep();
}

QStringList HarvestFixture::RowTexts() const {
  QStringList texts;
  for (int row = 0; row < workspace_.elements_list.Count(); ++row)
    texts << workspace_.elements_list.Text(row);
  return texts;
}

QStringList HarvestFixture::RowTypes() const {
  QStringList types;
  for (int row = 0; row < workspace_.elements_list.Count(); ++row)
    types << workspace_.elements_list.SecondText(row);
  return types;
}

QStringList HarvestFixture::TakeStatusLog() {
  QStringList log;
  log.swap(status_log_);
  return log;
}

}  // namespace kelvane::testing
