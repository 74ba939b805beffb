#include "gui/find_dialog.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/twip_units.h"

namespace kelvane {

FindDialog::FindDialog(Finder& finder, const TwipRect& main_window, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      logic_(finder) {
  setObjectName(QStringLiteral("frmFind"));
  setWindowTitle(QStringLiteral("Find!"));
  const TwipRect place = FindWindowLogic::Placement(main_window);
  setFixedSize(ToPixels(place.width), ToPixels(place.height));
  move(ToPixels(place.left), ToPixels(place.top));

  auto* label = new QLabel(QStringLiteral("Search for "), this);
  label->setObjectName(QStringLiteral("search_header"));
  label->setGeometry(ToPixelRect({120, 150, 1000, 285}));
  txtSearch_ = new QLineEdit(this);
  txtSearch_->setObjectName(QStringLiteral("txtSearch"));
  txtSearch_->setGeometry(ToPixelRect({1120, 120, 2010, 315}));
  chkAll_ = new QCheckBox(QStringLiteral("FIND ALL"), this);
  chkAll_->setObjectName(QStringLiteral("chkAll"));
  chkAll_->setGeometry(ToPixelRect({120, 600, 1400, 285}));
  cmdOK_ = new QPushButton(logic_.OkCaption(), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setGeometry(ToPixelRect({1560, 960, 735, 375}));
  cmdOK_->setDefault(true);
  cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setGeometry(ToPixelRect({2400, 960, 735, 375}));

  txtSearch_->setText(logic_.InitialText());
  chkAll_->setChecked(logic_.InitialFindAll());
  txtSearch_->installEventFilter(this);
  connect(txtSearch_, &QLineEdit::textChanged, this,
          [this](const QString& text) { logic_.TextChanged(text); });
  connect(chkAll_, &QCheckBox::clicked, this,
          [this](bool checked) { logic_.FindAllClicked(checked); });
  connect(cmdOK_, &QPushButton::clicked, this, &FindDialog::OkClicked);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible) return;
  // Typing replaces the text shown.
  txtSearch_->setFocus();
  txtSearch_->setCursorPosition(0);
  txtSearch_->cursorForward(/*mark=*/true, int(txtSearch_->text().size()));
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtSearch_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OkClicked();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FindDialog::OkClicked() {
  const bool close = logic_.OkClicked(txtSearch_->text());
  cmdOK_->setText(logic_.OkCaption());
  if (close) accept();
}

void FindDialog::done(int result) {
  if (!closed_) {
    closed_ = true;
    logic_.Closing();
  }
  QDialog::done(result);
}

}  // namespace kelvane
