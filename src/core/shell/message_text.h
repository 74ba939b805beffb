#pragma once

#include <QString>

#include "core/run/prompter.h"

namespace kelvane {

// What a status line, a message box or a printed message shows of a text that
// may hold outside input (an address, a server's reply): no password of an
// address ("user@host" only) and no control character, which a terminal would
// act on (percent-encoded as in a row); line feeds stay, as lines.
QString MessageText(const QString& text);

// A prompter that shows every text as MessageText gives it.
class MessagePrompter : public Prompter {
 public:
  explicit MessagePrompter(Prompter& shown) : shown_(shown) {}

  Answer Message(const QString& text, Buttons buttons = Buttons::Ok,
                 const QString& title = QStringLiteral("Kelvane!")) override;
  void Critical(const QString& text, const QString& title = QStringLiteral("Kelvane!")) override;
  void Information(const QString& text,
                   const QString& title = QStringLiteral("Kelvane!")) override;
  QString Input(const QString& prompt, const QString& title,
                const QString& default_text = QString()) override;
  // The realm, the server's text, is shown as MessageText gives it.
  std::optional<LoginAnswer> AskLogin(const LoginQuestion& question, QString* why_not) override;

 private:
  Prompter& shown_;
};

}  // namespace kelvane
