#include "gui/gui_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace kelvane {
namespace {

// What Enter answers in a message box the user did not look at closely.
TEST(GuiPrompterTest, EnterAnswersNoToAYesNoQuestion) {
  for (const Prompter::Buttons buttons :
       {Prompter::Buttons::YesNo, Prompter::Buttons::YesNoCancel}) {
    GuiPrompter gui;
    Prompter& prompter = gui;  // the defaults of the interface, as core calls it
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      default_button = box->standardButton(box->defaultButton());
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(prompter.Message("Delete all selected files?", buttons), Prompter::Answer::No);
    EXPECT_EQ(default_button, QMessageBox::No);
  }
}

}  // namespace
}  // namespace kelvane
