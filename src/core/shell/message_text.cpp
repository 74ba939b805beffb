/*
 * Cleans text that may hold outside input before it is shown. MessageText strips address passwords
 * from the whole text, then escapes control characters one line at a time. MessagePrompter wraps
 * another Prompter and passes each message, prompt and login realm through MessageText before
 * handing it on.
 */
#include "core/shell/message_text.h"

#include <QStringList>

#include "core/address/address_secret.h"
#include "core/address/url_toolkit.h"

namespace kelvane {

QString MessageText(const QString& text) {
  // Passwords are removed from the whole text first, so an address that crosses a line break is
  // still seen whole.
  QStringList lines = TextWithoutPasswords(text).split(u'\n');
  // Each line is escaped on its own, so the line feeds used to split stay line breaks after the
  // join.
  for (QString& line : lines) line = EscapeControlCharacters(line);
  return lines.join(u'\n');
}

Prompter::Answer MessagePrompter::Message(const QString& text, Buttons buttons,
                                          const QString& title) {
  return shown_.Message(MessageText(text), buttons, title);
}

void MessagePrompter::Critical(const QString& text, const QString& title) {
  shown_.Critical(MessageText(text), title);
}

void MessagePrompter::Information(const QString& text, const QString& title) {
  shown_.Information(MessageText(text), title);
}

QString MessagePrompter::Input(const QString& prompt, const QString& title,
                               const QString& default_text) {
  return shown_.Input(MessageText(prompt), title, default_text);
}

std::optional<LoginAnswer> MessagePrompter::AskLogin(const LoginQuestion& question,
                                                     QString* why_not) {
  // The copy leaves the caller's question untouched; only the realm is rewritten.
  LoginQuestion shown = question;
  shown.realm = MessageText(question.realm);
  return shown_.AskLogin(shown, why_not);
}

}  // namespace kelvane
