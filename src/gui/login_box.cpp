/*
 * Builds a modal login box for one server's question, runs it with exec and turns what the user
 * typed into an answer. The box is created, read and deleted within this one call, so nothing of
 * it outlives the function.
 */
#include "gui/login_box.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace kelvane {

std::optional<LoginAnswer> AskLoginInBox(QWidget* parent, const LoginQuestion& question) {
  // Guarded: the parent may go while the box is open.
  QPointer<QDialog> box = new QDialog(parent);
  box->setObjectName(QStringLiteral("loginBox"));
  box->setWindowTitle(QStringLiteral("Kelvane!"));
  auto* layout = new QVBoxLayout(box);
  QString text = QStringLiteral("%1 asks for a login").arg(question.server);
  // With an empty realm nothing is added, so the label shows only the server followed by "asks for
  // a login:".
  if (!question.realm.isEmpty()) text += QStringLiteral(" (\"%1\")").arg(question.realm);
  auto* label = new QLabel(text + u':', box);
  label->setTextFormat(Qt::PlainText);  // a realm is the server's text
  layout->addWidget(label);
  auto* form = new QFormLayout;
  auto* user = new QLineEdit(question.user, box);
  user->setObjectName(QStringLiteral("loginUser"));
  auto* password = new QLineEdit(box);
  password->setObjectName(QStringLiteral("loginPassword"));
  password->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("User:"), user);
  form->addRow(QStringLiteral("Password:"), password);
  layout->addLayout(form);
  auto* remember = new QCheckBox(QStringLiteral("Remember for this session"), box);
  remember->setObjectName(QStringLiteral("rememberLogin"));
  remember->setChecked(true);
  layout->addWidget(remember);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, box);
  QObject::connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
  layout->addWidget(buttons);
  // When a user name is already filled in, the caret starts in the password field.
  if (!question.user.isEmpty()) password->setFocus();
  const bool accepted = box->exec() == QDialog::Accepted;
  // If the parent was destroyed during exec, it took the box and its fields with it, so none of
  // them may be read.
  if (box.isNull()) return std::nullopt;
  std::optional<LoginAnswer> answer;
  // An accepted box with an empty user name gives nullopt, the same as Cancel.
  if (accepted && !user->text().isEmpty())
    answer = LoginAnswer{Login{user->text(), password->text()}, remember->isChecked()};
  // The texts were already copied into the answer; deleting the box also deletes its fields.
  delete box;
  return answer;
}

}  // namespace kelvane
