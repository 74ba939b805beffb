#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

class QLabel;

namespace kelvane {

// The start-up banner: up for `interval_ms`, then its timer runs the splash
// step and closes it.
class SplashScreen : public QDialog {
  Q_OBJECT

 public:
  SplashScreen(const QPixmap& picture, std::function<void()> splash_step, int interval_ms,
               QWidget* parent = nullptr);

  // Shows the splash modal and returns once it has closed. Unlike exec(), it
  // also returns when the splash closed while it was being shown (a short
  // interval on a loaded machine), before any wait began.
  void ShowUntilClosed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TimerTick();

  std::function<void()> splash_step_;
  QTimer timer_;
  QLabel* image_ = nullptr;
  bool closed_ = false;
};

}  // namespace kelvane
