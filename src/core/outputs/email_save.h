#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "core/outputs/email_walk.h"
#include "core/run/operation_result.h"

namespace kelvane {

class FileDialogs;
class Prompter;
class StatusModel;
class TextFileWriter;
struct CurrentPage;

// Save Email Addresses: every address the current page links to, one a line,
// into a file the user chooses. The writing runs on the event loop; a second
// save while one runs is refused.
class EmailSave : public QObject {
  Q_OBJECT

 public:
  EmailSave(Operations& operations, const CurrentPage& page, StatusModel& status,
            Prompter& prompter, FileDialogs& dialogs, QObject* parent = nullptr);
  ~EmailSave() override;

  void Save();
  bool Saving() const { return walk_.Running(); }

 signals:
  // The save has ended (also when no file was chosen).
  void Saved(const OperationResult& result);

 private:
  void Written(const OperationResult& result);
  void SayDone(const OperationResult& result);

  const CurrentPage& page_;
  StatusModel& status_;
  Prompter& prompter_;
  FileDialogs& dialogs_;
  EmailWalk walk_;
  std::unique_ptr<TextFileWriter> file_;
  QString path_;
  int count_ = 0;
};

}  // namespace kelvane
