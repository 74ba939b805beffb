/*
 * Declares the Prompter that shows each question as a modal Qt box over parent_. parent_ is a
 * QPointer, so a destroyed parent reads as null rather than dangling, and SetParentWindow can
 * replace it between calls.
 */
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/run/prompter.h"

namespace kelvane {

// Message and input boxes as modal Qt dialogs.
class GuiPrompter : public Prompter {
 public:
  void SetParentWindow(QWidget* parent) { parent_ = parent; }

  Answer Message(const QString& text, Buttons buttons, const QString& title) override;
  void Critical(const QString& text, const QString& title) override;
  void Information(const QString& text, const QString& title) override;
  QString Input(const QString& prompt, const QString& title,
                const QString& default_text) override;
  std::optional<LoginAnswer> AskLogin(const LoginQuestion& question, QString* why_not) override;

 private:
  Answer AskStopOrKeep(const QString& text, const QString& title);

  QPointer<QWidget> parent_;
};

}  // namespace kelvane
