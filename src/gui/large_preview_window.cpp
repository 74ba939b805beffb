/*
 * Builds the large preview window around a scroll area that holds an ImageView, then lets the
 * preview state drive it. Load asks the state for the window's geometry from the screen and image
 * sizes. Follow reloads the caption and file on each change of the state, and ApplyScale switches
 * between the fitted and actual size. Sizes pass to and from the state in twips, and on close the
 * normal geometry goes back to it.
 */
#include "gui/large_preview_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScreen>

#include "core/retrieval/preview_state.h"
#include "gui/image_view.h"
#include "gui/twip_units.h"

namespace kelvane {

// A dialog-type window is kept above its owner by every window manager.
LargePreviewWindow::LargePreviewWindow(PreviewState& preview, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      preview_(preview) {
  setObjectName(QStringLiteral("frmMaxPrev"));
  setAttribute(Qt::WA_DeleteOnClose);
  scroller_ = new QScrollArea(this);
  scroller_->setObjectName(QStringLiteral("image1Scroller"));
  scroller_->setFrameShape(QFrame::NoFrame);
  scroller_->setAlignment(Qt::AlignCenter);
  image_ = new ImageView;
  image_->setObjectName(QStringLiteral("image1"));
  image_->SetShrinkOnly(true);
  image_->SetBackColor(palette().color(QPalette::Window));
  image_->setToolTip(QStringLiteral("Click: fit to the window / actual size"));
  scroller_->setWidget(image_);
  // A click toggles the scale in the state, and the change comes back here through Changed, Follow
  // and ApplyScale.
  connect(image_, &ImageView::Clicked, &preview_, &PreviewState::ToggleLargeScale);
  connect(&preview_, &PreviewState::Changed, this, &LargePreviewWindow::Follow);
  Load();
}

void LargePreviewWindow::Load() {
  QScreen* screen =
      parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // Without any screen, a 1024x768 area is assumed.
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  // The size is read from the file's header (turned as the view will show
  // it); the image itself loads in Follow.
  QImageReader reader(preview_.ThumbnailFile());
  reader.setAutoTransform(true);
  QSize image = reader.size();
  // The header gives the stored size, and a quarter turn swaps it: a stored 4000x3000 image that
  // shows upright reports 3000x4000.
  if (reader.transformation() & QImageIOHandler::TransformationRotate90) image.transpose();
  const TwipRect geometry =
      preview_.LargeLoaded(ToTwips(area.width()), ToTwips(area.height()),
                           image.isValid() ? QSizeF(ToTwips(image.width()), ToTwips(image.height()))
                                           : QSizeF());
  move(ToPixels(geometry.left), ToPixels(geometry.top));
  resize(ToPixels(geometry.width), ToPixels(geometry.height));
  Follow();
}

void LargePreviewWindow::Follow() {
  setWindowTitle(preview_.LargeCaption());
  // Reloads only when the file changed, so a scale toggle does not read the file again.
  if (image_->FileName() != preview_.LargeFile()) {
    // Hidden and disabled while the new file loads, as the list click asks.
    image_->hide();
    image_->setEnabled(false);
    image_->SetFileName(preview_.LargeFile());
    image_->setEnabled(true);
    image_->show();
  }
  ApplyScale();
}

// Fitted, the view fills the area; at its own size the area scrolls over it.
void LargePreviewWindow::ApplyScale() {
  const bool fits = preview_.LargeFits();
  image_->SetStretchToFit(fits);
  scroller_->setWidgetResizable(fits);
  // The scroll area does not resize the view here, so the view must be given the image's size. It
  // is at least 1x1, since no image gives an empty size.
  if (!fits) image_->resize(image_->ImageSize().expandedTo(QSize(1, 1)));
}

void LargePreviewWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  scroller_->setGeometry(
      ToPixelRect(PreviewState::LargeImageRect(ToTwips(width()), ToTwips(height()))));
}

void LargePreviewWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void LargePreviewWindow::closeEvent(QCloseEvent* event) {
  // Keeps the geometry from being saved twice if a close is seen more than once.
  if (!closed_) {
    closed_ = true;
    QRect normal = geometry();
    if ((isMinimized() || isMaximized()) && normalGeometry().isValid()) normal = normalGeometry();
    if (isMinimized() || isMaximized()) showNormal();
    const QRect frame = frameGeometry();
    // The move in Load places the frame, while the size is the client area's, so the frame's
    // offset is taken off. A client at (108,130) in a frame at (100,100) saves left 100 and top
    // 100.
    const QPoint frame_offset = geometry().topLeft() - frame.topLeft();
    preview_.LargeClosed(TwipRect{ToTwips(normal.left() - frame_offset.x()),
                                  ToTwips(normal.top() - frame_offset.y()),
                                  ToTwips(normal.width()), ToTwips(normal.height())});
  }
  event->accept();
}

}  // namespace kelvane
