/*
 * Answers boxes from the queues a test filled and appends each box to asked_ before answering, so
 * AskedBoxes and AskedTexts give them back in the order shown.
 */
#include "support/scripted_prompter.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

namespace kelvane::testing {

Prompter::Answer ScriptedPrompter::Message(const QString& text, Buttons, const QString& title) {
  asked_.append({Kind::Message, text, title, QString()});
  return answers_.isEmpty() ? Answer::Ok : answers_.dequeue();
}

void ScriptedPrompter::Critical(const QString& text, const QString& title) {
  asked_.append({Kind::Critical, text, title, QString()});
  // Critical and Information offer no choice yet still consume one queued answer, which keeps the
  // answer queue lined up with the order of the boxes.
  if (!answers_.isEmpty()) answers_.dequeue();
}

void ScriptedPrompter::Information(const QString& text, const QString& title) {
  asked_.append({Kind::Information, text, title, QString()});
  if (!answers_.isEmpty()) answers_.dequeue();
}

QString ScriptedPrompter::Input(const QString& prompt, const QString& title,
                                const QString& default_text) {
  asked_.append({Kind::Input, prompt, title, default_text});
  if (inputs_.isEmpty())
    qFatal("ScriptedPrompter: no answer queued for the input box \"%s\" (%s)", qPrintable(title),
           qPrintable(prompt));
  return inputs_.dequeue();
}

std::optional<LoginAnswer> ScriptedPrompter::AskLogin(const LoginQuestion& question, QString*) {
  // The why_not argument is never written; the record keeps no title or default text for a login
  // box.
  asked_.append({Kind::Login,
                 question.server + QStringLiteral(" \"") + question.realm + QStringLiteral("\" ") +
                     question.user,
                 QString(), QString()});
  // A nested QEventLoop quit by a single-shot timer lets timers and signals run for that time, as
  // a modal box would; zero or less skips the wait.
  if (login_box_open_ms_ > 0) {
    QEventLoop box;
    QTimer::singleShot(login_box_open_ms_, &box, &QEventLoop::quit);
    box.exec();
  }
  return logins_.isEmpty() ? std::nullopt : logins_.dequeue();
}

QStringList ScriptedPrompter::AskedTexts() const {
  QStringList texts;
  for (const Asked& asked : asked_) texts.append(asked.text);
  return texts;
}

}  // namespace kelvane::testing
