#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QObject>
#include <QString>

#include "core/setup/type_icons.h"
#include "core/shell/instance_guard.h"
#include "core/shell/prompter.h"
#include "core/shell/shell_opener.h"

namespace kelvane {

class StatusModel;

// Message boxes become lines on standard error; nobody is there to answer, so
// a question gets its cautious answer and an input box is cancelled.
class CliPrompter : public Prompter {
 public:
  Answer Message(const QString& text, Buttons buttons, const QString& title) override;
  QString Input(const QString& prompt, const QString& title, const QString& default_text) override;
};

// The command line runs beside the desktop program: it never claims the instance.
class CliInstanceGuard : public InstanceGuard {
 public:
  bool TryClaim() override { return true; }
};

// Nothing is opened from the command line.
class CliOpener : public ShellOpener {
 public:
  bool Open(const QString&) override { return false; }
};

// Rows printed as text carry no icons.
class CliTypeIcons : public TypeIcons {
 public:
  QString GetDefaultIcon(const QString&) override { return QString(); }
  QIcon ExtractTypeIcon(const QString&) override { return QIcon(); }
};

// Shows the status line and the progress of the running operation on one
// line of standard error, redrawn in place, when standard error is a terminal.
class CliStatusPrinter : public QObject {
 public:
  CliStatusPrinter(StatusModel& status, bool enabled);
  ~CliStatusPrinter() override;

  // Clears the progress line before other output.
  void ClearLine();

 private:
  void Redraw(bool always);

  StatusModel& status_;
  QElapsedTimer since_redraw_;
  bool shown_ = false;
};

}  // namespace kelvane
