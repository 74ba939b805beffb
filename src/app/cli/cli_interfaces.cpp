#include "app/cli/cli_interfaces.h"

#include <cstdio>

#include "app/cli/terminal_password.h"
#include "core/address/netrc.h"

namespace kelvane {

void CliPrompter::Print(const QString& text) {
  if (before_print_) before_print_();
  std::fprintf(stderr, "kelvane-cli: %s\n", text.toLocal8Bit().constData());
}

Prompter::Answer CliPrompter::Message(const QString& text, Buttons buttons, const QString&) {
  Print(text);
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

QString CliPrompter::Input(const QString& prompt, const QString&, const QString&) {
  Print(prompt + QStringLiteral(" (no answer on the command line)"));
  return QString();
}

std::optional<LoginAnswer> CliPrompter::AskLogin(const LoginQuestion& question,
                                                 QString* why_not) {
  const QString netrc = DefaultNetrcPath();
  QString user = question.user.isEmpty() ? NetrcLoginName(netrc, question.host) : question.user;
  if (!user.isEmpty()) {
    const NetrcAnswer found = NetrcPassword(netrc, user, question.host);
    if (found.password) return LoginAnswer{Login{user, *found.password}, true};
    *why_not = found.problem;
  }
  if (before_print_) before_print_();
  if (user.isEmpty()) user = AskUserOnTerminal(question.server).value_or(QString());
  if (user.isEmpty()) return std::nullopt;
  const std::optional<QString> password = AskPasswordOnTerminal(user + u'@' + question.server);
  if (!password) return std::nullopt;
  return LoginAnswer{Login{user, *password}, true};
}

}  // namespace kelvane
