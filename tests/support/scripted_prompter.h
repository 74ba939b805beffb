#pragma once

#include <QList>
#include <QQueue>
#include <QString>
#include <optional>

#include "core/run/prompter.h"

namespace kelvane::testing {

// A Prompter that answers from a script and records every box it was shown.
// A message box with no queued answer is answered Ok; an input box with no
// queued answer ends the test program, since the program may ask again and
// again until it gets a usable answer.
class ScriptedPrompter : public Prompter {
 public:
  enum class Kind { Message, Critical, Information, Input, Login };
  struct Asked {
    Kind kind;
    QString text;
    QString title;
    QString default_text;
  };

  void QueueAnswer(Answer answer) { answers_.enqueue(answer); }
  void QueueInput(const QString& text) { inputs_.enqueue(text); }
  // The answer of the next login box; nullopt cancels it. A login box with no
  // queued answer is cancelled.
  void QueueLogin(const std::optional<LoginAnswer>& answer) { logins_.enqueue(answer); }
  // A login box stays open this long, running the event loop as a modal box
  // does, before it answers.
  void SetLoginBoxOpenMs(int ms) { login_box_open_ms_ = ms; }

  Answer Message(const QString& text, Buttons buttons, const QString& title) override;
  void Critical(const QString& text, const QString& title) override;
  void Information(const QString& text, const QString& title) override;
  QString Input(const QString& prompt, const QString& title,
                const QString& default_text) override;
  // Recorded as "SERVER REALM USER" (the realm quoted).
  std::optional<LoginAnswer> AskLogin(const LoginQuestion& question, QString* why_not) override;

  const QList<Asked>& AskedBoxes() const { return asked_; }
  QStringList AskedTexts() const;
  int PendingAnswers() const { return int(answers_.size() + inputs_.size() + logins_.size()); }

 private:
  QQueue<Answer> answers_;
  QQueue<QString> inputs_;
  QQueue<std::optional<LoginAnswer>> logins_;
  int login_box_open_ms_ = 0;
  QList<Asked> asked_;
};

}  // namespace kelvane::testing
