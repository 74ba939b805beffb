#pragma once

#include <QPushButton>

namespace kelvane {

// The splitter `splitter_bar`: a button used as a drag bar. It reports the pointer's
// offset within itself while the left button is held, and the drop.
class SplitterBar : public QPushButton {
  Q_OBJECT

 public:
  explicit SplitterBar(QWidget* parent = nullptr);

 signals:
  void Dragged(double x_twips, double y_twips);
  void Dropped();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace kelvane
