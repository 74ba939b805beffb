/*
 * Builds the About window by hand at fixed twip positions: the given picture as a banner across
 * the top, and an OK button at the lower right that closes the dialog by accepting it.
 */
#include "gui/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "gui/twip_units.h"

namespace kelvane {

// The customized hints ask for a title bar only, so the window gets no minimise, maximise or close
// buttons.
AboutDialog::AboutDialog(const QPixmap& picture, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  setWindowIcon(QIcon(QStringLiteral(":/icons/kelvane.svg")));
  setStyleSheet(QStringLiteral("#frmAbout { background: white; }"));
  // Any resize snaps back: the window holds its size.
  setFixedSize(ToPixels(5385), ToPixels(3000));

  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("helpBanner"));
  image->setPixmap(picture);
  // Centred horizontally: half the window's width less half of the banner's 5250 twips.
  image->setGeometry(width() / 2 - ToPixels(5250) / 2, 0, ToPixels(5250), ToPixels(1965));

  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setObjectName(QStringLiteral("cmdCancel"));
  ok->setGeometry(ToPixels(4080), ToPixels(2160), ToPixels(1095), ToPixels(375));
  // As the default button, OK is what Enter presses.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace kelvane
