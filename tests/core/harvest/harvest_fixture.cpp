#include "core/harvest/harvest_fixture.h"

#include <QFile>
#include <QTimer>
#include <optional>

#include "core/lists/list_file.h"
#include "core/lists/row_list.h"
#include "support/operation_run.h"
#include "support/wait_for.h"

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

void ScriptedTransfer::StartText(const QUrl& url) {
  opened << url.toString();
  const QString address = redirects.value(url.toString(), url.toString());
  final_url_ = QUrl(address);
  text_.clear();
  last_error_.clear();
  executing_ = true;
  const int fetch = ++fetch_;
  if (slow.contains(address)) return;
  QTimer::singleShot(0, this, [this, fetch, address] {
    if (fetch != fetch_ || !executing_) return;
    executing_ = false;
    if (failing.contains(address) || !pages.contains(address)) {
      last_error_ = QStringLiteral("Not Found");
      emit StateChanged(kStateFailed);
      emit TextFinished(false);
      return;
    }
    text_ = pages[address];
    emit StateChanged(kStateComplete);
    emit TextFinished(true);
  });
}

void ScriptedTransfer::Cancel() {
  ++cancels;
  if (!executing_) return;
  executing_ = false;
  const int fetch = fetch_;
  QTimer::singleShot(0, this, [this, fetch] {
    if (fetch == fetch_) emit TextFinished(false);
  });
}

void ScriptedFtpClient::Connect(const QString& host, int port) {
  port_ = port;
  connected << host + u':' + QString::number(port);
  if (hang) return;
  emit Error(kErrorConnectionClosed, QStringLiteral("no server here"));
}

void ScriptedHttpClient::StartGet(const QUrl& url) {
  asked << url.toString();
  open_ = true;
  if (hang) return;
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
  setup_ = std::make_unique<SetupStateOwner>(operations_, catalogue);
  scan_ = std::make_unique<PageScan>(PageScan::Context{
      operations_, user_settings_, current_page_, shell_.Status(), elements_, view_, fetch_, box_,
      [this](const QString& type) { return setup_->GetWantedType(type); }});
  crawler_ = std::make_unique<FtpCrawler>(
      CrawlContext{operations_, user_settings_, shell_.Status(), shell_.Buttons(), workspace_,
                   elements_, prompter_,
                   crawl_client_, [this](const QString& name) { return setup_->GetWantedType(name); }});
  connector_ = std::make_unique<Connector>(
      Connector::Context{shell_, elements_, box_, view_, *scan_, fetch_, browser_, http_,
                         *crawler_, sizes_});
  connector_->AttachCommands();
  user_settings_.view = ViewMode::Vertical;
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

OperationResult HarvestFixture::Enter(const QString& address) {
  box_.SetText(address);
  std::optional<OperationResult> ended;
  const QMetaObject::Connection heard =
      QObject::connect(connector_.get(), &Connector::ConnectStepEnded, &view_,
                       [&ended](const OperationResult& result) { ended = result; });
  if (connector_->ConnectStep()) WaitFor([&] { return ended.has_value(); }, "the connect step");
  QObject::disconnect(heard);
  return ended.value_or(OperationResult::Failure(address, "refused"));
}

OperationResult HarvestFixture::WaitForEnd(Operation& operation, const QString& what) {
  std::optional<OperationResult> ended;
  const QMetaObject::Connection heard =
      QObject::connect(&operation, &Operation::Finished, &view_,
                       [&ended](const OperationResult& result) { ended = result; });
  WaitFor([&] { return ended.has_value(); }, what);
  QObject::disconnect(heard);
  return ended.value_or(OperationResult::Failure(QString(), "did not end"));
}

OperationResult HarvestFixture::Scan() { return RunToEnd(*scan_, "the page scan"); }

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
