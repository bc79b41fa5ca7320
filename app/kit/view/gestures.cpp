/*
 * Turns a widget's events into clicks, drags, keys, visibility changes, resizes and ticks, through
 * handlers that `onEvent` runs before the widget sees each event. Of these only `handleKeys` can
 * end an event, so several handlers can share one widget. `offerDrags` is built on `handleDrags`,
 * and `tickWhileShown` on `handleVisibility`.
 */
#include "app/kit/view/gestures.h"

#include <QApplication>
#include <QMouseEvent>

#include "app/kit/view/drag.h"
#include "app/kit/view/element.h"

namespace qlm::ui {
namespace {

// Qt sends a double click in place of the second press, so both types count; otherwise fast
// clicking would lose every other press.
const QMouseEvent* leftPress(const QEvent& event) {
  if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::MouseButtonDblClick) return nullptr;
  const auto* mouse = static_cast<const QMouseEvent*>(&event);
  return mouse->button() == Qt::LeftButton ? mouse : nullptr;
}

// Keeps a press from the widgets around, while the widget's other handlers still see it.
void claimPress(QWidget* widget) {
  if (auto* element = dynamic_cast<Element*>(widget)) element->takesPresses = true;
}

}  // namespace

QPointF DragGesture::fraction() const {
  const auto along = [](qreal at, int length) {
    // An empty widget gives 0 instead of dividing by zero. In a width of 120, 30 gives 0.25 and -5
    // gives 0.
    return length > 0 ? std::clamp(at / length, 0.0, 1.0) : 0.0;
  };
  return {along(position.x(), extent.width()), along(position.y(), extent.height())};
}

bool isKey(const QKeyEvent& event, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  // Enter has become Return before the comparison, so callers must ask for `Qt::Key_Return`;
  // `Qt::Key_Enter` never matches.
  const auto pressed = event.key() == Qt::Key_Enter ? Qt::Key_Return : event.key();
  return pressed == key && (event.modifiers() & ~Qt::KeypadModifier) == modifiers;
}

void handleClicks(QWidget* widget, std::function<void(const Click&)> handler) {
  onEvent(widget, [widget, handler = std::move(handler)](QEvent& event) {
    const auto* press = leftPress(event);
    if (!press || !widget->isEnabled()) return false;
    claimPress(widget);
    // A double click calls the handler twice, with a count of 1 and then 2.
    handler({press->pos(), press->modifiers(), event.type() == QEvent::MouseButtonDblClick ? 2 : 1});
    return false;
  });
}

void handleDrags(QWidget* widget, int minimumDistance, std::function<void(const DragGesture&)> handler) {
  onEvent(widget, [=, origin = std::optional<QPointF>(), hasBegun = false](QEvent& event) mutable {
    using enum DragGesture::Phase;
    // A press goes on to the distance check below: with a minimum of 0, its translation of 0
    // already begins the drag.
    if (const auto* press = leftPress(event); press && widget->isEnabled()) {
      claimPress(widget);
      origin = press->globalPosition();
      hasBegun = false;
    } else if (!origin || (event.type() != QEvent::MouseMove && event.type() != QEvent::MouseButtonRelease)) {
      return false;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    const auto translation = mouse.globalPosition() - *origin;
    const auto report = [&](DragGesture::Phase phase) {
      handler({phase, mouse.position(), translation, mouse.modifiers(), widget->size()});
    };
    // The button is gone on its release, or on a move whose release never arrived. A press that
    // never became a drag ends without a report.
    if (!mouse.buttons().testFlag(Qt::LeftButton)) {
      origin.reset();
      // At a minimum of 10, a move by (6, 3) measures 9 and waits, while (6, 4) begins the drag.
      if (std::exchange(hasBegun, false)) report(ended);
    } else if (hasBegun || translation.manhattanLength() >= minimumDistance) {
      if (auto* element = dynamic_cast<Element*>(widget); element && minimumDistance > 0)
        element->setPressed(false);
      report(std::exchange(hasBegun, true) ? moved : began);
    }
    return false;
  });
}

void handleKeys(QWidget* widget, KeyHandler handler) {
  onEvent(widget, [handler = std::move(handler)](QEvent& event) {
    if (event.type() != QEvent::KeyPress || !handler(static_cast<QKeyEvent&>(event))) return false;
    event.accept();
    return true;
  });
}

void offerDrags(QWidget* widget, std::function<std::any()> value, std::function<void(bool)> ended) {
  handleDrags(widget, QApplication::startDragDistance(), [=](const DragGesture& drag) {
    if (drag.phase != DragGesture::Phase::began) return;
    if (auto carried = value(); carried.has_value()) {
      // Position less translation is where the press was: (50, 40) after moving (8, 4) gives (42,
      // 36).
      startDrag(widget,
                {std::move(carried), pictureOf(widget), (drag.position - drag.translation).toPoint(), ended});
    }
  });
}

void handleVisibility(QWidget* widget, std::function<void(bool)> handler) {
  onEvent(widget, [handler = std::move(handler)](QEvent& event) {
    if (event.type() == QEvent::Show || event.type() == QEvent::Hide) handler(event.type() == QEvent::Show);
    return false;
  });
}

void handleResizes(QWidget* widget, std::function<void(QSize)> handler) {
  onEvent(widget, [widget, handler = std::move(handler)](QEvent& event) {
    if (event.type() == QEvent::Resize) handler(widget->size());
    return false;
  });
}

void tickWhileShown(QWidget* widget, Seconds interval, Action tick) {
  // The handler holds copies of this function, so the timer is shared for all of them to start and
  // cancel the same one.
  const auto sync = [=, timer = std::make_shared<Timer>()](bool shown) {
    if (shown) {
      timer->repeat(interval, tick);
    } else {
      timer->cancel();
    }
  };
  // A widget already on screen gets no show event now, so the first state is applied by hand.
  sync(widget->isVisible());
  handleVisibility(widget, sync);
}

}  // namespace qlm::ui
