/*
 * A frameless splash dialog with a fixed size given in twips, the banner picture and a "Starting…"
 * label. Its precise timer fires once: the tick stops it, runs the splash step and accepts the
 * dialog. ShowUntilClosed waits in a local event loop that the finished signal ends; the closed_
 * flag covers a splash that closed while show() was still running. showEvent centres it on the
 * primary screen each time it is shown.
 */
#include "gui/splash_screen.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "gui/twip_units.h"

namespace kelvane {

SplashScreen::SplashScreen(const QPixmap& picture, std::function<void()> splash_step,
                           int interval_ms, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      splash_step_(std::move(splash_step)) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(ToPixels(5265), ToPixels(1965));
  setStyleSheet(QStringLiteral("#frmSplash { background: white; border: 1px solid #808080; }"));

  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("helpBanner"));
  image_->setPixmap(picture);
  // The picture's label is centred horizontally: half the dialog's width minus half its own width.
  image_->setGeometry(width() / 2 - ToPixels(5250) / 2, 0, ToPixels(5250), ToPixels(1965));

  auto* starting = new QLabel(QStringLiteral("Starting\u2026"), this);
  starting->setObjectName(QStringLiteral("lblS"));
  starting->setGeometry(ToPixels(120), ToPixels(1680), ToPixels(2295), ToPixels(255));
  starting->setStyleSheet(QStringLiteral("background: white; color: black;"));

  timer_.setParent(this);  // findable by name, like the other controls
  timer_.setObjectName(QStringLiteral("splashTimer"));
  timer_.setInterval(interval_ms);
  // A coarse timer may fire up to 5 % early; the splash stays its full second.
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &SplashScreen::TimerTick);
  timer_.start();
}

void SplashScreen::ShowUntilClosed() {
  QEventLoop wait;
  // Connected before show(), so a close that happens during show() is still seen.
  connect(this, &QDialog::finished, &wait, [this, &wait] {
    closed_ = true;
    wait.quit();
  });
  setWindowModality(Qt::ApplicationModal);
  show();
  // When the splash has already closed, the wait is skipped; otherwise nothing would end the loop.
  if (!closed_) wait.exec(QEventLoop::DialogExec);
}

void SplashScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred on the primary screen's full area, whatever the parent is.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void SplashScreen::TimerTick() {
  // Stopping first means the step runs only once, even if it runs events and the interval passes
  // again.
  timer_.stop();
  if (splash_step_) splash_step_();
  accept();
}

}  // namespace kelvane
