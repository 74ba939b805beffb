/*
 * Builds the find window as a fixed-size dialog placed beside the main window, with every
 * rectangle given in twips and converted to pixels. The state and rules sit in FindWindowLogic.
 * The dialog seeds the search text and checkbox from it, forwards text edits, checkbox clicks and
 * OK to it, and redraws the OK caption after each OK. Enter and Escape typed in the search box are
 * caught to run OK or cancel. Every close passes through done, which tells the logic exactly once.
 */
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
  search_text_ = new QLineEdit(this);
  search_text_->setObjectName(QStringLiteral("txtSearch"));
  search_text_->setGeometry(ToPixelRect({1120, 120, 2010, 315}));
  find_all_box_ = new QCheckBox(QStringLiteral("FIND ALL"), this);
  find_all_box_->setObjectName(QStringLiteral("chkAll"));
  find_all_box_->setGeometry(ToPixelRect({120, 600, 1400, 285}));
  // The caption comes from the logic because it can change after an OK, and OkClicked rereads it
  // each time.
  ok_button_ = new QPushButton(logic_.OkCaption(), this);
  ok_button_->setObjectName(QStringLiteral("cmdOK"));
  ok_button_->setGeometry(ToPixelRect({1560, 960, 735, 375}));
  // Enter pressed on a widget that does not handle it itself presses OK.
  ok_button_->setDefault(true);
  cancel_button_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancel_button_->setObjectName(QStringLiteral("cmdCancel"));
  cancel_button_->setGeometry(ToPixelRect({2400, 960, 735, 375}));

  search_text_->setText(logic_.InitialText());
  find_all_box_->setChecked(logic_.InitialFindAll());
  // The filter lets Enter and Escape in the search box go through OkClicked and reject.
  search_text_->installEventFilter(this);
  connect(search_text_, &QLineEdit::textChanged, this,
          [this](const QString& text) { logic_.TextChanged(text); });
  connect(find_all_box_, &QCheckBox::clicked, this,
          [this](bool checked) { logic_.FindAllClicked(checked); });
  connect(ok_button_, &QPushButton::clicked, this, &FindDialog::OkClicked);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void FindDialog::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible) return;
  // Typing replaces the text shown.
  search_text_->setFocus();
  // Moving to 0 and then forward by the text's length with marking selects the whole text. For a
  // five-character text this selects 0 to 5.
  search_text_->setCursorPosition(0);
  search_text_->cursorForward(/*mark=*/true, int(search_text_->text().size()));
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_text_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OkClicked();
      // Returning true consumes the key, so the dialog's own default-button handling cannot run OK
      // a second time.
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
  // The logic decides whether this OK also closes the window. The caption is refreshed before any
  // accept.
  const bool close = logic_.OkClicked(search_text_->text());
  ok_button_->setText(logic_.OkCaption());
  if (close) accept();
}

void FindDialog::done(int result) {
  // closed_ keeps Closing to one call even if done runs more than once, for example a reject after
  // an accept.
  if (!closed_) {
    closed_ = true;
    logic_.Closing();
  }
  QDialog::done(result);
}

}  // namespace kelvane
