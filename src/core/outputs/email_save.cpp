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
    const int count = WriteAddresses(path);
    if (count >= 0) prompter_.Information(QStringLiteral("%1 Email Addresses Saved.").arg(count));
  }
  status_.SetStatus(1, QStringLiteral("Done"));
  status_.SetStatus(2, QString());
}

int EmailSave::WriteAddresses(const QString& path) {
  TextFileWriter file(path);
  // A stop that ended an earlier operation does not hold the save back.
  run_.StopRequested = false;
  int count = 0;
  // The page may change while the loop yields (a connect); the save works on
  // the page as it was when it started.
  const QString source = run_.PageSource;
  PageEmails emails(source);
  while (!run_.StopRequested) {
    const std::optional<QString> address = emails.Next();
    if (!address) break;
    if (!address->isEmpty()) {
      if (!file.WriteLine(*address)) return -1;
      ++count;
      status_.SetStatus(2, QString::number(count));
    }
    YieldToEvents();
  }
  return file.Close() ? count : -1;
}

}  // namespace kelvane
