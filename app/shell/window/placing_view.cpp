/*
 * Adopts the children, and runs the subclass's placement before the base class handles a resize, a
 * layout request or a show.
 */
#include "app/shell/window/placing_view.h"

#include <QEvent>

namespace qlm {

PlacingView::PlacingView(std::initializer_list<QWidget*> children) {
  for (QWidget* child : children) child->setParent(this);
}

bool PlacingView::event(QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::Resize || type == QEvent::LayoutRequest || type == QEvent::Show) placeChildren();
  return Element::event(event);
}

}  // namespace qlm
