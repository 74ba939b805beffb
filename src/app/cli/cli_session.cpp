/*
 * Runs one kelvane-cli command on the shared engine without a window. Start first calls Prepare,
 * which lays the options over the stored settings, builds the engine, hooks up progress, password
 * asking and encrypted-log-in notes, and loads cookies; Start then dispatches to list, get or
 * emails. Each command runs asynchronously through engine signals and finishes in End. End saves
 * the cookies, turns the status into 130 if a stop was requested, drops the operation scope and
 * hands the status to the callback on a later turn of the event loop. Lists and stored paths go to
 * standard output; notes and failures go to standard error, and the progress line is cleared
 * before each of them.
 */
#include "app/cli/cli_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QUrl>
#include <cstdio>

#include "app/cli/terminal_password.h"
#include "core/address/address_kind.h"
#include "core/address/address_secret.h"
#include "core/lists/element_list.h"
#include "core/lists/row_list.h"
#include "core/lists/size_texts.h"
#include "core/net/ftp_client.h"
#include "core/net/ftp_session_pool.h"
#include "core/outputs/list_export.h"
#include "core/retrieval/retrieval_texts.h"
#include "core/run/progress_line.h"
#include "core/run/status_model.h"
#include "core/setup/setup_controller.h"
#include "core/shell/commands.h"
#include "core/shell/message_text.h"
#include "platform/http/cookie_file.h"

namespace kelvane {
namespace {

// Why an address read from a file is refused: a NUL would end it early for
// the system, and a CR inside a line is no part of any address; empty when
// it is not refused. The address itself is shown with them escaped.
QString ControlCharacterRefusal(const QString& address) {
  // The NUL check comes first, so an address holding both characters is reported with the NUL
  // reason.
  if (address.contains(QChar(u'\0')))
    return QStringLiteral("refused: the address holds a NUL (%00)");
  if (address.contains(u'\r')) return QStringLiteral("refused: the address holds a CR (%0D)");
  return QString();
}

void PrintLine(const QString& text) {
  std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stdout);
}

// The rows of a list, in large writes: a list can hold hundreds of thousands.
// A row is "address<TAB>type", and after a size check "<TAB>size" (empty when
// unknown), so that the address stays a field of its own for `get --from`.
void PrintRows(const RowList& rows, bool sized) {
  // Output is gathered and written once the buffer reaches 64 KiB, so every write but the last
  // holds at least that much.
  constexpr qsizetype kWriteBytes = 1 << 16;
  QByteArray out;
  for (int row = 0; row < rows.Count(); ++row) {
    const Element element = ElementList::At(rows, row);
    QString line = element.address + u'\t' + element.type;
    if (sized) {
      line += u'\t';
      // A negative size means unknown: the field stays empty but its TAB remains, so every sized
      // row has three fields.
      if (element.size >= 0) line += SizeText(element.size);
    }
    out += line.toLocal8Bit();
    out += '\n';
    if (out.size() >= kWriteBytes) {
      std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
      out.clear();
    }
  }
  // This writes the remainder below the threshold, which may be empty.
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fflush(stdout);
}

}  // namespace

CliSession::CliSession(const CliOptions& options)
    : options_(options), shell_(operations_, settings_, page_, store_, prompter_, guard_, opener_) {
  // The progress object is built in the body because it needs the shell's status model; --quiet
  // turns its drawing off.
  progress_ = std::make_unique<CliProgress>(shell_.Status(), !options_.quiet);
  // Prompter output first erases the progress line, so that a prompt does not start in the middle
  // of it.
  prompter_.SetBeforePrint([this] { progress_->ClearLine(); });
}

void CliSession::ConnectProgress() {
  if (!progress_->Active()) return;
  CliProgress* progress = progress_.get();
  QObject::connect(&engine_->transfer, &TransferControl::Progress, progress,
                   [progress](qint64 received, qint64 total) {
                     progress->TransferProgress(received, total);
                   });
  // A finished bar says nothing: what follows (the page scan, "Done") shows instead.
  QObject::connect(&engine_->transfer, &TransferControl::StateChanged, progress,
                   [progress] { progress->ShowStatus(); });
}

void CliSession::TellEncryptedLogIns() {
  auto tell = [this](const QString& host, const QString& shown) {
    // Each host is told only once per run, whether the pool or the crawl client reports it.
    if (told_encrypted_hosts_.contains(host)) return;
    told_encrypted_hosts_.insert(host);
    Note(host + QStringLiteral(": ") + shown);
  };
  QObject::connect(&engine_->ftp_sessions, &FtpSessionPool::EncryptedLogIn, &shell_, tell);
  FtpClient& crawl_client = engine_->crawl_client;
  QObject::connect(&crawl_client, &FtpClient::ProtocolStateChanged, &shell_,
                   [this, tell, &crawl_client] {
                     if (crawl_client.LoggedInEncrypted())
                       tell(QUrl(page_.address).host(), crawl_client.ProtocolStateShown());
                   });
}

void CliSession::Note(const QString& text) {
  // Note is silent under --quiet. Report always prints and passes its text through MessageText, as
  // BeginTransfer does with names.
  if (options_.quiet) return;
  progress_->ClearLine();
  std::fprintf(stderr, "kelvane-cli: %s\n", text.toLocal8Bit().constData());
}

void CliSession::Report(const QString& text) {
  progress_->ClearLine();
  std::fprintf(stderr, "kelvane-cli: %s\n", MessageText(text).toLocal8Bit().constData());
}

// --types: a catalogue for this run only, written where nothing of the user's lies.
QString CliSession::CataloguePath() {
  // Without --types, or when the file cannot be opened, the path is empty.
  if (options_.types.isEmpty()) return QString();
  const QString path = scratch_->filePath(QStringLiteral("Filetypes.lst"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return QString();
  QTextStream out(&file);
  for (const QString& type : options_.types.split(u',', Qt::SkipEmptyParts))
    out << type.trimmed().remove(u'.') << "\t1\n";
  return path;
}

bool CliSession::Prepare() {
  // Options override the loaded settings only where they were given; their unset values (empty, 0,
  // -1, false, nullopt) leave the settings as loaded.
  settings_ = LoadUserSettings(store_);
  settings_.view = ViewMode::ElementsOnly;  // a crawl needs the elements alone
  if (!options_.email.isEmpty()) settings_.email = options_.email;
  if (options_.tree) settings_.keep_site_folders = true;
  if (options_.retries >= 0) settings_.retries = options_.retries;
  if (const auto existing = ExistingFilesFromText(options_.existing))
    settings_.existing_files = *existing;
  if (options_.max_rows > 0) settings_.max_rows = options_.max_rows;
  if (options_.ftp_tls) settings_.ftp_encryption = *options_.ftp_tls;
  if (!options_.ca_file.isEmpty())
    settings_.extra_certificates = QFileInfo(options_.ca_file).absoluteFilePath();
  if (!options_.proxy.isEmpty()) {
    const qsizetype colon = options_.proxy.lastIndexOf(u':');
    settings_.proxy_host = options_.proxy.left(colon);
    settings_.proxy_port = options_.proxy.mid(colon + 1).toInt();
  }
  if (!options_.dest.isEmpty()) {
    const QString dir = QFileInfo(options_.dest).absoluteFilePath();
    // mkpath also creates missing parent directories and succeeds when the directory already
    // exists.
    if (!QDir().mkpath(dir)) {
      Report(QStringLiteral("cannot create the destination directory %1").arg(dir));
      return false;
    }
    // The trailing slash is needed because ReportRetrieval prints the destination and the item's
    // name joined directly.
    settings_.destination = dir + u'/';
  }
  // The temporary directory must exist before CataloguePath, which writes into it.
  if (!options_.types.isEmpty() && !scratch_.emplace().isValid()) {
    Report(QStringLiteral("cannot write the catalogue for --types"));
    return false;
  }
  // The setup state and the engine are built only here, after the settings are final, so engine_
  // stays null until Prepare has run this far. The server wait comes from the environment and is 0
  // when unset or not a number.
  setup_state_ = std::make_unique<SetupStateOwner>(operations_, CataloguePath());
  engine_ = std::make_unique<Engine>(
      EngineFace{shell_, browser_, icons_, *setup_state_, options_.connections,
                 qEnvironmentVariableIntValue("KELVANE_SERVER_WAIT_SECONDS")});
  engine_->workspace.ftp_credentials.SetAsker([this](const QString& user_at_host) {
    // A password prompt erases the progress line first; the answer is read on the terminal with
    // echo off.
    progress_->ClearLine();
    return AskPasswordOnTerminal(user_at_host);
  });
  ConnectProgress();
  TellEncryptedLogIns();
  engine_->parallel.SetProgressSeen(progress_->Active());
  if (!options_.referer.isEmpty()) {
    // The referring page is captured by value, so the lambda keeps its own copy.
    engine_->session.SetReferringPage([page = options_.referer] { return page; });
  }
  // Cookies are loaded last because they go into the engine's session.
  return LoadCookies();
}

bool CliSession::LoadCookies() {
  if (options_.cookies.isEmpty()) return true;
  const CookieFileContents contents = ReadCookieFile(options_.cookies);
  // A read error stops the run, while warnings are only reported.
  if (!contents.error.isEmpty()) {
    Report(QStringLiteral("cannot read %1: %2").arg(options_.cookies, contents.error));
    return false;
  }
  for (const QString& warning : contents.warnings)
    Report(QStringLiteral("%1: %2").arg(options_.cookies, warning));
  for (const QNetworkCookie& cookie : contents.cookies) engine_->session.Cookies().Put(cookie);
  // This is set only after a successful read, so SaveCookies never writes a file that was not
  // named or could not be read.
  cookies_loaded_ = true;
  return true;
}

bool CliSession::SaveCookies() {
  if (!cookies_loaded_) return true;  // a file that could not be read is left as it is
  const QString error =
      WriteCookieFile(options_.cookies, engine_->session.Cookies().AllCookies());
  if (error.isEmpty()) return true;
  Report(QStringLiteral("cannot write %1: %2").arg(options_.cookies, error));
  return false;
}

void CliSession::Stop() { shell_.Command().StopAction(); }

void CliSession::Start(Ended ended) {
  ended_ = std::move(ended);
  // The scope is opened before Prepare, so it covers the whole command, and a stop can reach
  // whichever part is running.
  command_.emplace(operations_);
  if (!Prepare()) return End(kExitFailed);
  if (options_.command == QLatin1String("list")) return List();
  if (options_.command == QLatin1String("get")) return Get();
  // Any command other than list or get runs Emails.
  Emails();
}

void CliSession::End(int status) {
  // A failed cookie save only turns success into failure; an earlier failure keeps its own status.
  if (!SaveCookies() && status == kExitDone) status = kExitFailed;
  const int final_status = StoppedOr(status);
  command_.reset();
  // Queued, so the callback runs on a later turn of the event loop rather than inside the current
  // signal handler; an empty callback is skipped.
  QMetaObject::invokeMethod(
      &shell_, [this, final_status] { if (ended_) ended_(final_status); }, Qt::QueuedConnection);
}

int CliSession::StoppedOr(int status) const {
  return operations_.StopRequested() ? kExitStopped : status;
}

void CliSession::Harvest(std::function<void(bool)> opened) {
  // list and emails use only the first address.
  const QString address = options_.addresses.first();
  engine_->address_box.SetText(address);
  page_.address = address;
  // The progress mode follows the address kind: an FTP crawl shows directory counts, a local file
  // shows the status line alone, and anything else shows a byte bar.
  const AddressKind kind = Classify(AddressToOpen(address));
  if (kind == AddressKind::Ftp) {
    progress_->BeginCrawl(engine_->workspace.listed_directories, engine_->workspace.crawl_queue);
  } else if (kind == AddressKind::LocalFile) {
    progress_->ShowStatus();
  } else {
    progress_->BeginTransfer(address);
  }
  AddressOpen& open = engine_->connector.Opening();
  const QMetaObject::Connection heard = QObject::connect(
      &open, &AddressOpen::Finished, &shell_,
      [this, address, opened = std::move(opened)](const OperationResult& result) {
        if (result.IsFailed())
          Report(QStringLiteral("%1: %2").arg(address, result.reason));
        opened(!result.IsFailed());
      },
      Qt::SingleShotConnection);
  // OpenAddress returns false when another operation is running; the single-shot connection is
  // then removed, so that a later Finished cannot call `opened`.
  if (engine_->connector.OpenAddress()) return;
  QObject::disconnect(heard);
  Report(QStringLiteral("%1: another operation runs").arg(address));
  End(kExitFailed);
}

void CliSession::List() {
  Harvest([this](bool ok) {
    // Sizes are checked only after a successful harvest, with --sizes given, no stop requested and
    // a non-empty list.
    const bool check_sizes = ok && options_.sizes && !operations_.StopRequested();
    if (!check_sizes || engine_->workspace.elements_list.Count() == 0)
      return PrintList(ok, false);
    progress_->ShowStatus();
    QObject::connect(
        &engine_->sizes, &ElementSizes::Finished, &shell_,
        [this, ok](const OperationResult&) { PrintList(ok, true); }, Qt::SingleShotConnection);
    engine_->sizes.Start();
  });
}

void CliSession::PrintList(bool ok, bool sized) {
  RowList& rows = engine_->workspace.elements_list;
  QString total_line;  // "123k total" after a size check
  if (sized) {
    const ElementSizes& sizes = engine_->sizes;
    for (const ElementSizes::UnknownSize& unknown : sizes.UnknownSizes())
      Report(QStringLiteral("%1: size unknown: %2").arg(unknown.address, unknown.reason));
    // Any unknown size makes the exit status a failure, but the list is still printed.
    if (!sizes.UnknownSizes().isEmpty()) ok = false;
    total_line = SizeTotalText(sizes.Total());
  }
  progress_->ClearLine();
  // With --export the rows go to the file instead of standard output, and no total line is
  // printed.
  if (!options_.export_file.isEmpty()) {
    const OperationResult written =
        ListExport::WriteExport(options_.export_file, page_.address, rows);
    if (written.IsFailed()) {
      Report(QStringLiteral("cannot write %1: %2").arg(options_.export_file, written.reason));
      ok = false;
    }
  } else {
    PrintRows(rows, sized);
    // The total is no row: on standard error, the rows stay fit for `get --from`.
    if (!total_line.isEmpty() && !operations_.StopRequested())
      std::fprintf(stderr, "%s\n", total_line.toLocal8Bit().constData());
  }
  End(ok ? kExitDone : kExitFailed);
}

QStringList CliSession::AddressesToGet(bool* ok) {
  QStringList addresses = options_.addresses;
  *ok = true;
  // The command-line addresses come first, followed by those read from the file.
  if (options_.from.isEmpty()) return addresses;
  QFile file;
  // Not as text: that would drop every CR, one inside a line too, and an
  // address would silently become another.
  const bool opened = options_.from == QLatin1String("-")
                          ? file.open(stdin, QIODevice::ReadOnly)
                          : (file.setFileName(options_.from), file.open(QIODevice::ReadOnly));
  if (!opened) {
    Report(QStringLiteral("cannot read %1: %2").arg(options_.from, file.errorString()));
    *ok = false;
    return addresses;
  }
  // Read whole rather than by lines: a line read from standard input ends at a
  // NUL, so an address holding one would be cut there instead of refused.
  const QByteArray bytes = file.readAll();
  // A trailing newline leaves an empty last part, which is dropped along with blank lines. For
  // example, "a\tgif\n b \n\n" yields "a" and "b".
  for (const QByteArray& raw : bytes.split('\n')) {
    // A line of `list` is "address<TAB>type": the address is its first field.
    QString line = QString::fromUtf8(raw);
    if (const qsizetype tab = line.indexOf(u'\t'); tab >= 0) {
      line.truncate(tab);  // blanks before the TAB belong to the name
    } else {
      line = line.trimmed();  // a CR that ends the line too
    }
    if (!line.isEmpty()) addresses << line;
  }
  return addresses;
}

QStringList CliSession::AddressesNotRefused(const QStringList& addresses) {
  QStringList kept;
  for (const QString& address : addresses) {
    const QString refusal = ControlCharacterRefusal(address);
    if (refusal.isEmpty()) {
      kept << address;
    } else {
      Report(QStringLiteral("%1: %2").arg(address, refusal));
      // A refused address makes the exit status a failure, while the other addresses still go
      // ahead.
      get_all_done_ = false;
    }
  }
  return kept;
}

void CliSession::Get() {
  bool ok = true;
  get_all_done_ = true;
  const QStringList read = AddressesToGet(&ok);
  if (!ok) return End(kExitUsage);
  const QStringList addresses = AddressesNotRefused(read);
  // The command ends here only when addresses were refused and none remain; an empty list with
  // nothing refused still goes to the queue.
  if (addresses.isEmpty() && !get_all_done_) return End(kExitFailed);
  QList<RetrievalItem> items;
  for (const QString& address : addresses) items << RetrievalItem{address};
  RetrievalQueue& queue = engine_->queue;
  // One line per item as it ends; the command ends with the batch.
  QObject::connect(&queue, &RetrievalQueue::ItemEnded, &shell_,
                   [this, &queue](int index, const QString& address,
                                  const OperationResult& result) {
                     // A skipped item is only noted and leaves the exit status unchanged.
                     if (queue.WasSkipped(index)) return Note(result.item + kSkippedStored);
                     // A stopped item counts neither way here; StoppedOr turns the final status
                     // into 130.
                     if (!result.IsStopped()) get_all_done_ &= ReportRetrieval(address, result);
                   });
  QObject::connect(&queue, &RetrievalQueue::Finished, &shell_,
                   [this, &queue](const OperationResult& result) {
                     progress_->ClearLine();
                     if (!result.IsStopped() && BatchSummaryWanted(queue.Counts()))
                       Note(BatchSummaryText(queue.Counts()));
                     End(get_all_done_ ? kExitDone : kExitFailed);
                   });
  QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemResumed, &shell_,
                   [this](int, const QString& name, qint64 offset) {
                     // A resumed transfer is always reported, while retry notices appear only
                     // without --quiet.
                     Report(name + QStringLiteral(": ") + kResumedAt + ByteCountText(offset));
                   });
  if (!options_.quiet) {
    QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemRetrying, &shell_,
                     [this](int, const QString& name, int seconds, const QString& reason) {
                       Report(name + QStringLiteral(": ") +
                              kTryingAgainIn.arg(seconds).arg(reason));
                     });
  }
  progress_->ShowStatus();
  // One file at a time draws its own bar; several at once, the batch line.
  if (engine_->Connections() == 1 || items.size() == 1) {
    CliProgress* progress = progress_.get();
    QObject::connect(&engine_->parallel, &ParallelRetrieval::ItemStarted, progress,
                     [progress](int, const QString& name) { progress->BeginTransfer(name); });
    QObject::connect(&shell_.Status(), &StatusModel::TransferAdvanced, progress,
                     [progress](qint64 done, qint64 total) {
                       progress->TransferProgress(done, total);
                     });
  }
  // If Retrieve returns false, neither handler will end the command, so it ends here.
  if (!queue.Retrieve(items)) End(kExitFailed);
}

// The stored path on standard output, or the item and why it failed on
// standard error; false for a failure.
bool CliSession::ReportRetrieval(const QString& address, const OperationResult& result) {
  if (result.IsDone()) {
    progress_->ClearLine();
    // The printed path is the destination setting joined with the item's stored name.
    PrintLine(settings_.destination + result.item);
    return true;
  }
  Report(QStringLiteral("%1: %2").arg(address, RetrievalFailureText(address, result.reason)));
  return false;
}

void CliSession::Emails() {
  Harvest([this](bool ok) {
    // A failed harvest or a stop ends with failure; End turns a requested stop into 130.
    if (!ok || operations_.StopRequested()) return End(kExitFailed);
    progress_->ClearLine();
    // Ctrl+C reaches the session through the event loop, which runs between slices.
    email_walk_ = std::make_unique<EmailWalk>(operations_);
    email_walk_->SetSource(page_.source);
    email_walk_->SetTaker([](const QString& address) {
      // Each address goes to standard output as the walk finds it.
      PrintLine(address);
      return QString();
    });
    QObject::connect(
        email_walk_.get(), &EmailWalk::Finished, &shell_,
        [this](const OperationResult&) { End(kExitDone); }, Qt::SingleShotConnection);
    email_walk_->Start();
  });
}

}  // namespace kelvane
