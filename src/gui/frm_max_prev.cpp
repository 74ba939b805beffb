/*
 * Shows one image in its own top-level window, which deletes itself when closed, and follows
 * PreviewState. Load asks the state for the window's geometry from the screen size in twips and
 * then shows the current file. Each Changed signal reruns Follow to update the caption and the
 * file. Resizing places the image through LargeImageRect, and closing reports the normal geometry
 * back in twips.
 */
#include "gui/frm_max_prev.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "core/retrieval/preview_state.h"
#include "gui/image_view.h"
#include "gui/twip_units.h"

namespace kelvane {

FrmMaxPrev::FrmMaxPrev(PreviewState& preview, QWidget* parent)
    : QWidget(parent, Qt::Window), preview_(preview) {
  setObjectName(QStringLiteral("frmMaxPrev"));
  setAttribute(Qt::WA_DeleteOnClose);
  image1_ = new ImageView(this);
  image1_->setObjectName(QStringLiteral("image1"));
  connect(&preview_, &PreviewState::Changed, this, &FrmMaxPrev::Follow);
  Load();
}

void FrmMaxPrev::Load() {
  image1_->SetStretchToFit(false);
  QScreen* screen =
      parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  // Without any screen a 1024 by 768 area is assumed.
  const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768);
  const TwipRect geometry = preview_.LargeLoaded(ToTwips(area.width()), ToTwips(area.height()));
  move(ToPixels(geometry.left), ToPixels(geometry.top));
  resize(ToPixels(geometry.width), ToPixels(geometry.height));
  Follow();
}

void FrmMaxPrev::Follow() {
  setWindowTitle(preview_.LargeCaption());
  // When the file is unchanged, only the caption is updated.
  if (image1_->FileName() == preview_.LargeFile()) return;
  // Hidden and disabled while the new file loads, as the list click asks.
  image1_->hide();
  image1_->setEnabled(false);
  image1_->SetFileName(preview_.LargeFile());
  image1_->setEnabled(true);
  image1_->show();
}

void FrmMaxPrev::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  image1_->setGeometry(
      ToPixelRect(PreviewState::LargeImageRect(ToTwips(width()), ToTwips(height()))));
}

void FrmMaxPrev::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    QRect normal = geometry();
    // When minimized or maximized, the saved rectangle is the restored size rather than the
    // current one.
    if ((isMinimized() || isMaximized()) && normalGeometry().isValid()) normal = normalGeometry();
    if (isMinimized() || isMaximized()) showNormal();
    const QRect frame = frameGeometry();
    // The saved corner is the outer frame's. A client area at (108,131) inside a frame at
    // (100,100) gives an offset of (8,31), which is subtracted.
    const QPoint frame_offset = geometry().topLeft() - frame.topLeft();
    preview_.LargeClosed(TwipRect{ToTwips(normal.left() - frame_offset.x()),
                                  ToTwips(normal.top() - frame_offset.y()),
                                  ToTwips(normal.width()), ToTwips(normal.height())});
  }
  event->accept();
}

}  // namespace kelvane
