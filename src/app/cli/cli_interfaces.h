#pragma once

#include <QString>
#include <functional>

#include "core/run/prompter.h"
#include "core/run/shell_opener.h"
#include "core/shell/instance_guard.h"

namespace kelvane {

// Message boxes become lines on standard error; nobody is there to answer, so
// a question gets its cautious answer and an input box is cancelled.
class CliPrompter : public Prompter {
 public:
  // Called before a message is printed (to clear the progress line).
  void SetBeforePrint(std::function<void()> before_print) {
    before_print_ = std::move(before_print);
  }

  Answer Message(const QString& text, Buttons buttons, const QString& title) override;
  QString Input(const QString& prompt, const QString& title, const QString& default_text) override;
  // ~/.netrc (unless others may read it), then the terminal, echo off for the password.
  std::optional<LoginAnswer> AskLogin(const LoginQuestion& question, QString* why_not) override;

 private:
  void Print(const QString& text);

  std::function<void()> before_print_;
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

}  // namespace kelvane
