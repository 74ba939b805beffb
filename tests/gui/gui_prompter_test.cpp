/*
 * Drives GuiPrompter's modal dialogs through the Prompter interface, as core calls them. Each case
 * queues a zero-delay timer before the blocking call. The dialog's own event loop runs that timer,
 * which inspects the active modal widget, answers it and so lets the call return. Both tests loop
 * over the two variants of their case, each with a fresh prompter.
 */
#include "gui/gui_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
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
    // Fires inside the message box's modal loop, because Message does not return until the box is
    // answered.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      // The default is read before Enter is sent, so the check sees what Enter would activate.
      default_button = box->standardButton(box->defaultButton());
      // Return in a QMessageBox activates its default button, so the answer shows which button
      // that was.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(prompter.Message("Delete all selected files?", buttons), Prompter::Answer::No);
    EXPECT_EQ(default_button, QMessageBox::No);
  }
}

// The login box: the address's user offered, the password never shown, and
// what was typed handed back only when accepted.
TEST(GuiPrompterTest, TheLoginBoxGivesUserPasswordAndRememberOnlyWhenAccepted) {
  for (const bool accept : {true, false}) {
    GuiPrompter gui;
    Prompter& prompter = gui;
    QString shown;
    bool password_hidden = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(box->objectName(), "loginBox");
      // Label texts are joined by '|' and the user field's text goes last, so endsWith("alice")
      // checks that the user field was filled in.
      for (const QLabel* label : box->findChildren<QLabel*>()) shown += label->text() + u'|';
      auto* user = box->findChild<QLineEdit*>("loginUser");
      auto* password = box->findChild<QLineEdit*>("loginPassword");
      auto* remember = box->findChild<QCheckBox*>("rememberLogin");
      ASSERT_TRUE(user && password && remember);
      shown += user->text();
      password_hidden = password->echoMode() == QLineEdit::Password;
      password->setText("s3cret");
      // Unchecked so that an accepted answer must report remember as false.
      remember->setChecked(false);
      if (accept) {
        box->accept();
      } else {
        box->reject();
      }
    });
    QString why_not;
    const std::optional<LoginAnswer> answer =
        prompter.AskLogin(LoginQuestion{"host", "host:8080", "files", "alice"}, &why_not);
    EXPECT_TRUE(shown.contains("host:8080 asks for a login (\"files\"):")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("alice"));
    EXPECT_TRUE(password_hidden);
    EXPECT_EQ(answer.has_value(), accept);
    // A rejected box gives no answer, so there is nothing further to compare.
    if (!answer) continue;
    EXPECT_EQ(answer->login, (Login{"alice", "s3cret"}));
    EXPECT_FALSE(answer->remember);
  }
}

}  // namespace
}  // namespace kelvane
