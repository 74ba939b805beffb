#pragma once

#include <QString>
#include <optional>

#include "core/run/login_question.h"

namespace kelvane {

// Message and input boxes. The gui shows real dialogs; tests answer from a script.
class Prompter {
 public:
  // StopOrKeep: "Stop and quit" (answers Yes) and "Keep working" (answers No).
  enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel, StopOrKeep };
  enum class Answer { Ok, Cancel, Yes, No };

  virtual ~Prompter() = default;

  // A modal message box; returns the button the user pressed. A Yes/No
  // question (deleting files, say) has No as its default: Enter never destroys.
  virtual Answer Message(const QString& text, Buttons buttons = Buttons::Ok,
                         const QString& title = QStringLiteral("Kelvane!")) = 0;

  // A message box with the critical icon and an OK button. Prompters that show
  // no icons treat it as a plain message.
  virtual void Critical(const QString& text, const QString& title = QStringLiteral("Kelvane!")) {
    Message(text, Buttons::Ok, title);
  }

  // A message box with the information icon and an OK button. Prompters that
  // show no icons treat it as a plain message.
  virtual void Information(const QString& text,
                           const QString& title = QStringLiteral("Kelvane!")) {
    Message(text, Buttons::Ok, title);
  }

  // A modal input box; an empty text when the user cancels, as the program expects.
  virtual QString Input(const QString& prompt, const QString& title,
                        const QString& default_text = QString()) = 0;

  // A server wants a login: a user and password box ("Remember for this
  // session"). nullopt when none is given; `why_not` may then say why (a
  // netrc file that was not used).
  virtual std::optional<LoginAnswer> AskLogin(const LoginQuestion& question, QString* why_not) {
    Q_UNUSED(question);
    Q_UNUSED(why_not);
    return std::nullopt;
  }
};

}  // namespace kelvane
