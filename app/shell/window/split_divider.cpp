/*
 * Turns mouse events on a thin widget into wanted positions for its leading edge. It never moves
 * itself: the owner's callback decides what a position means and places it.
 */
#include "app/shell/window/split_divider.h"

#include <QMouseEvent>

namespace qlm {
namespace {

class SplitDivider final : public ui::Element {
 public:
  SplitDivider(Qt::Orientation axis, DividerActions actions) : axis_(axis), actions_(std::move(actions)) {
    role = QAccessible::Splitter;
    setCursor(axis == Qt::Horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  }

 private:
  [[nodiscard]] int along(QPoint point) const { return axis_ == Qt::Horizontal ? point.x() : point.y(); }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) grip_ = along(event->pos());
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // Measured in the parent, because the divider moves under the pointer during the drag. Gripped
    // 3 in from its edge, with the pointer at 203, it asks for 200.
    if (grip_) actions_.moved(along(mapToParent(event->pos())) - *grip_);
  }

  void mouseReleaseEvent(QMouseEvent*) override { grip_.reset(); }

  void mouseDoubleClickEvent(QMouseEvent*) override {
    // The second press arrives as this event and sets no grip, so moves before the release are
    // ignored.
    grip_.reset();
    actions_.reset();
  }

  const Qt::Orientation axis_;
  const DividerActions actions_;
  std::optional<int> grip_;  // Where inside the divider the pointer holds it.
};

}  // namespace

ui::View splitDivider(Qt::Orientation axis, DividerActions actions) {
  // A splitter's handle, which assistive tools count as the window's chrome.
  return ui::make<SplitDivider>(axis, std::move(actions)).role(QAccessible::Grip);
}

}  // namespace qlm
