#include "gui/gui_prompter.h"

#include <QInputDialog>
#include <QMessageBox>

namespace kelvane {
namespace {

QMessageBox::StandardButtons ToStandard(Prompter::Buttons buttons) {
  switch (buttons) {
    case Prompter::Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

Prompter::Answer FromStandard(int button) {
  switch (button) {
    case QMessageBox::Yes:
      return Prompter::Answer::Yes;
    case QMessageBox::No:
      return Prompter::Answer::No;
    case QMessageBox::Cancel:
      return Prompter::Answer::Cancel;
    default:
      return Prompter::Answer::Ok;
  }
}

}  // namespace

Prompter::Answer GuiPrompter::Message(const QString& text, Buttons buttons, const QString& title) {
  QMessageBox box(QMessageBox::NoIcon, title, text, ToStandard(buttons), parent_);
  // Closing the box with the window's close button counts as its cancel.
  if (buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
  return FromStandard(box.exec());
}

void GuiPrompter::Critical(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent_);
  box.exec();
}

void GuiPrompter::Information(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent_);
  box.exec();
}

QString GuiPrompter::Input(const QString& prompt, const QString& title,
                           const QString& default_text) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, default_text, &accepted);
  return accepted ? text : QString();
}

}  // namespace kelvane
