#pragma once

#include <QWidget>

class QScrollArea;

namespace kelvane {

class ImageView;
class PreviewState;

// The large preview window: one image view, fitted to the window or at the
// image's own size in a scrolling area (a click switches), with the caption
// and file that the preview state gives. It stays above the main window,
// Escape closes it, it opens where it was last closed and saves its normal
// geometry when it closes.
class LargePreviewWindow : public QWidget {
  Q_OBJECT

 public:
  explicit LargePreviewWindow(PreviewState& preview, QWidget* parent = nullptr);

  ImageView* Image() const { return image_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load();
  void Follow();
  void ApplyScale();

  PreviewState& preview_;
  QScrollArea* scroller_ = nullptr;
  ImageView* image_ = nullptr;
  bool closed_ = false;
};

}  // namespace kelvane
