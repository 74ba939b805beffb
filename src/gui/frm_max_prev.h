#pragma once

#include <QWidget>

namespace kelvane {

class ImageView;
class PreviewState;

// The large preview window: one image view at the image's own size, with the
// caption and file that the preview state gives. It opens where it was last
// closed and saves its normal geometry when it closes.
class FrmMaxPrev : public QWidget {
  Q_OBJECT

 public:
  explicit FrmMaxPrev(PreviewState& preview, QWidget* parent = nullptr);

  ImageView* Image() const { return image1_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Load();
  void Follow();

  PreviewState& preview_;
  ImageView* image1_ = nullptr;
  bool closed_ = false;
};

}  // namespace kelvane
