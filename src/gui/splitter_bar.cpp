/*
 * A push button used as a drag bar, never taking focus. While the left button is held, it reports
 * the pointer's position within itself in twips; on a left release it reports the drop. The base
 * handling runs first in both cases.
 */
#include "gui/splitter_bar.h"

#include <QMouseEvent>

#include "gui/twip_units.h"

namespace kelvane {

SplitterBar::SplitterBar(QWidget* parent) : QPushButton(parent) {
  setObjectName(QStringLiteral("splitter_bar"));
  setFocusPolicy(Qt::NoFocus);
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  // buttons() is the set held during the move, so a drag started with another button and then
  // joined by the left one also reports.
  if (event->buttons() & Qt::LeftButton)
    emit Dragged(ToTwips(event->position().x()), ToTwips(event->position().y()));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event) {
  QPushButton::mouseReleaseEvent(event);
  // button() is the one released; releasing another button sends no drop.
  if (event->button() == Qt::LeftButton) emit Dropped();
}

}  // namespace kelvane
