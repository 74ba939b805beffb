#include "app/cli/cli_interfaces.h"

#include <unistd.h>

#include <cstdio>

#include "core/shell/status_model.h"

namespace kelvane {
namespace {

void PrintError(const QString& text) {
  std::fprintf(stderr, "kelvane-cli: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

Prompter::Answer CliPrompter::Message(const QString& text, Buttons buttons, const QString&) {
  PrintError(text);
  switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
  }
  return Answer::Cancel;
}

QString CliPrompter::Input(const QString& prompt, const QString&, const QString&) {
  PrintError(prompt + QStringLiteral(" (no answer on the command line)"));
  return QString();
}

CliStatusPrinter::CliStatusPrinter(StatusModel& status, bool enabled) : status_(status) {
  if (!enabled || isatty(STDERR_FILENO) == 0) return;
  connect(&status_, &StatusModel::StatusChanged, this, [this] { Redraw(true); });
  // Progress comes with every chunk: a few redraws a second are enough.
  connect(&status_, &StatusModel::ProgressChanged, this, [this] { Redraw(false); });
}

CliStatusPrinter::~CliStatusPrinter() { ClearLine(); }

void CliStatusPrinter::ClearLine() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  shown_ = false;
}

void CliStatusPrinter::Redraw(bool always) {
  if (!always && since_redraw_.isValid() && since_redraw_.elapsed() < 100) return;
  since_redraw_.start();
  QString line = status_.Status(1);
  const QString detail = status_.Status(2);
  if (!detail.isEmpty()) line += QStringLiteral("  ") + detail;
  const int maximum = status_.ProgressMaximum();
  if (maximum > 0 && status_.ProgressValue() > 0)
    line += QStringLiteral("  [%1%]").arg(qMin(100, status_.ProgressValue() * 100 / maximum));
  std::fprintf(stderr, "\r\033[K%s", line.left(160).toLocal8Bit().constData());
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace kelvane
