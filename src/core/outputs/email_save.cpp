/*
 * Runs Save Email Addresses. Save asks for a path, opens a TextFileWriter and starts an EmailWalk
 * whose taker writes each address as a line and shows the running count in status field 2. The
 * walk's Finished reaches Written, which closes the file and reports to the user. Saved is emitted
 * on every ending, including a cancelled dialog.
 */
#include "core/outputs/email_save.h"

#include "core/harvest/current_page.h"
#include "core/outputs/file_dialogs.h"
#include "core/outputs/text_file_writer.h"
#include "core/run/prompter.h"
#include "core/run/status_model.h"

namespace kelvane {

EmailSave::EmailSave(Operations& operations, const CurrentPage& page, StatusModel& status,
                     Prompter& prompter, FileDialogs& dialogs, QObject* parent)
    : QObject(parent),
      page_(page),
      status_(status),
      prompter_(prompter),
      dialogs_(dialogs),
      walk_(operations) {
  // On a failed line the taker returns the writer's error text, which ends the walk with that
  // reason.
  walk_.SetTaker([this](const QString& address) {
    if (!file_->WriteLine(address)) return file_->ErrorString();
    ++count_;
    status_.SetStatus(2, QString::number(count_));
    return QString();
  });
  connect(&walk_, &EmailWalk::Finished, this, &EmailSave::Written);
}

EmailSave::~EmailSave() = default;

void EmailSave::Save() {
  // A second Save while the walk runs does nothing and emits no Saved.
  if (walk_.Running()) return;
  path_ = dialogs_.SaveFileName(kTextDocumentFilter);
  if (path_.isEmpty()) return SayDone(OperationResult::Done());
  status_.SetStatus(1, QStringLiteral("Saving Email Addresses"));
  file_ = std::make_unique<TextFileWriter>(path_);
  count_ = 0;
  walk_.SetItem(path_);
  walk_.SetSource(page_.source);
  walk_.Start();
}

// A stopped save keeps what it wrote and says how many.
void EmailSave::Written(const OperationResult& walked) {
  OperationResult saved = walked;
  // A failed close turns a done or stopped walk into a failure; an earlier failure keeps its own
  // reason.
  if (!file_->Close() && !saved.IsFailed())
    saved = OperationResult::Failure(path_, file_->ErrorString());
  file_.reset();
  if (saved.IsFailed()) {
    const QString why = QStringLiteral("The e-mail addresses could not be written to %1: %2.")
                            .arg(path_, saved.reason);
    status_.SetStatus(1, why);
    status_.SetStatus(2, QString());
    prompter_.Critical(why);
    emit Saved(saved);
    return;
  }
  prompter_.Information(QStringLiteral("%1 Email Addresses Saved.").arg(count_));
  SayDone(saved);
}

void EmailSave::SayDone(const OperationResult& result) {
  status_.SetStatus(1, QStringLiteral("Done"));
  status_.SetStatus(2, QString());
  emit Saved(result);
}

}  // namespace kelvane
