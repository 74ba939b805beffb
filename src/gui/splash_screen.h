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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void TimerTick();

  std::function<void()> splash_step_;
  QTimer timer_;
  QLabel* image_ = nullptr;
};

}  // namespace kelvane
