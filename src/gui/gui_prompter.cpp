#include "gui/gui_prompter.h"

#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "gui/login_box.h"

namespace kelvane {
namespace {

// The frame's close button and margins beside a caption, pixels.
constexpr int kCaptionButtonsRoom = 120;

QMessageBox::StandardButtons ToStandard(Prompter::Buttons buttons) {
  switch (buttons) {
    case Prompter::Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Prompter::Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::Ok:
    case Prompter::Buttons::StopOrKeep:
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
  if (buttons == Buttons::StopOrKeep) return AskStopOrKeep(text, title);
  QMessageBox box(QMessageBox::NoIcon, title, text, ToStandard(buttons), parent_);
  // Closing the box with the window's close button counts as its cancel.
  if (buttons == Buttons::YesNo) box.setEscapeButton(QMessageBox::No);
  if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel)
    box.setDefaultButton(QMessageBox::No);
  return FromStandard(box.exec());
}

// Escape and the close box keep working: only a deliberate click stops.
Prompter::Answer GuiPrompter::AskStopOrKeep(const QString& text, const QString& title) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("stopOrKeepBox"));
  QPushButton* stop = box.addButton(QStringLiteral("Stop and quit"), QMessageBox::AcceptRole);
  QPushButton* keep = box.addButton(QStringLiteral("Keep working"), QMessageBox::RejectRole);
  box.setDefaultButton(keep);
  box.setEscapeButton(keep);
  box.exec();
  return box.clickedButton() == stop ? Answer::Yes : Answer::No;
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
  // Guarded, as Qt's own getText is: the parent may go while the box is open.
  QPointer<QInputDialog> dialog = new QInputDialog(parent_);
  dialog->setWindowTitle(title);
  dialog->setLabelText(prompt);
  dialog->setTextValue(default_text);
  // A window manager shortens a caption wider than its window: room for the
  // whole caption in a bold title font, and for the frame's buttons.
  QFont caption_font = dialog->font();
  caption_font.setBold(true);
  const int caption = QFontMetrics(caption_font).horizontalAdvance(title);
  dialog->setMinimumWidth(
      qMax(dialog->minimumSizeHint().width(), caption + kCaptionButtonsRoom));
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (dialog.isNull()) return QString();
  const QString text = accepted ? dialog->textValue() : QString();
  delete dialog;
  return text;
}

std::optional<LoginAnswer> GuiPrompter::AskLogin(const LoginQuestion& question, QString*) {
  return AskLoginInBox(parent_, question);
}

}  // namespace kelvane
