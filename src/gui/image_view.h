#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace kelvane {

// Shows the image file named by FileName: any format Qt can read, either at
// its own size or stretched to fit the view (keeping its proportions). A file
// that cannot be read shows nothing and raises no message.
class ImageView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
  Q_PROPERTY(bool StretchToFit READ StretchToFit WRITE SetStretchToFit)
  Q_PROPERTY(QColor BackColor READ BackColor WRITE SetBackColor)

 public:
  explicit ImageView(QWidget* parent = nullptr);

  QString FileName() const { return file_name_; }
  void SetFileName(const QString& file_name);
  bool StretchToFit() const { return stretch_; }
  void SetStretchToFit(bool stretch);
  // Stretched, an image smaller than the view keeps its own size.
  void SetShrinkOnly(bool shrink_only);
  // The image's own size; empty without an image.
  QSize ImageSize() const { return image_.size(); }
  QColor BackColor() const { return back_color_; }
  void SetBackColor(const QColor& colour);

  // True when the current file was read as an image.
  bool HasImage() const { return !image_.isNull(); }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString file_name_;
  QImage image_;
  bool stretch_ = true;
  bool shrink_only_ = false;
  QColor back_color_ = Qt::black;
};

}  // namespace kelvane
