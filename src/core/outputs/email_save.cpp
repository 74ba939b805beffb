#include "core/outputs/email_save.h"

#include "core/outputs/file_dialogs.h"
#include "core/outputs/text_file_writer.h"
#include "core/shell/event_wait.h"
#include "core/shell/prompter.h"
#include "core/shell/run_state.h"
#include "core/shell/status_model.h"

namespace kelvane {

EmailSave::EmailSave(RunState& run, StatusModel& status, Prompter& prompter, FileDialogs& dialogs)
    : run_(run), status_(status), prompter_(prompter), dialogs_(dialogs) {}

void EmailSave::menuSave() {
  const QString path = dialogs_.SaveFileName(kTextDocumentFilter);
  if (!path.isEmpty()) {
    status_.SetStatus(1, QStringLiteral("Saving Email Addresses"));
    int count = 0;
    const OperationResult saved = WriteAddresses(path, &count);
    if (saved.IsFailed()) {
      const QString why = QStringLiteral("The e-mail addresses could not be written to %1: %2.")
                              .arg(path, saved.reason);
      status_.SetStatus(1, why);
      status_.SetStatus(2, QString());
      prompter_.Critical(why);
      return;
    }
    prompter_.Information(QStringLiteral("%1 Email Addresses Saved.").arg(count));
  }
  status_.SetStatus(1, QStringLiteral("Done"));
  status_.SetStatus(2, QString());
}

OperationResult EmailSave::WriteAddresses(const QString& path, int* count) {
  TextFileWriter file(path);
  // A stop that ended an earlier operation does not hold the save back.
  OperationScope operation(run_.operations);
  *count = 0;
  // The page may change while the loop yields (a connect); the save works on
  // the page as it was when it started.
  const QString source = run_.PageSource;
  PageEmails emails(source);
  while (!operation.Stopped()) {
    const std::optional<QString> address = emails.Next();
    if (!address) break;
    if (!address->isEmpty()) {
      if (!file.WriteLine(*address)) return OperationResult::Failure(path, file.ErrorString());
      ++*count;
      status_.SetStatus(2, QString::number(*count));
    }
    YieldToEvents();
  }
  if (!file.Close()) return OperationResult::Failure(path, file.ErrorString());
  return operation.Stopped() ? OperationResult::Stopped(path) : OperationResult::Done(path);
}

}  // namespace kelvane
