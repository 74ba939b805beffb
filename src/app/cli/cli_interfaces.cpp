#include "app/cli/cli_interfaces.h"

#include <cstdio>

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

}  // namespace kelvane
