/*
 * Loads one image file into memory when its name is set and paints it on each repaint, centred and
 * scaled when stretched; every setter asks for a repaint.
 */
#include "gui/image_view.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace kelvane {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rect first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::SetFileName(const QString& file_name) {
  file_name_ = file_name;
  image_ = QImage();
  if (!file_name.isEmpty()) {
    QImageReader reader(file_name);
    // Turns the image as the file's orientation data says.
    reader.setAutoTransform(true);
    image_ = reader.read();  // a null image when the file is not one Qt can read
  }
  update();
}

void ImageView::SetStretchToFit(bool stretch) {
  stretch_ = stretch;
  update();
}

void ImageView::SetShrinkOnly(bool shrink_only) {
  shrink_only_ = shrink_only;
  update();
}

void ImageView::SetBackColor(const QColor& colour) {
  back_color_ = colour;
  update();
}

void ImageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), back_color_);
  if (image_.isNull()) return;
  if (!stretch_) {
    painter.drawImage(QPoint(0, 0), image_);
    return;
  }
  QSize size = image_.size();
  // With shrink-only off, every image is scaled to fit: 800x600 in a 400x400 view becomes 400x300
  // at (0,50). With it on, a 200x100 image keeps its size at (100,150).
  if (!shrink_only_ || size.width() > width() || size.height() > height())
    size.scale(this->size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image_);
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  // Only a release inside the view counts, so pressing and then leaving the view cancels the
  // click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    emit Clicked();
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace kelvane
