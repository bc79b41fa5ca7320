// Pointer and key handling that any widget can be given. Main thread only.
#pragma once

#include <QPointF>
#include <any>
#include <functional>

#include "app/kit/view/value.h"
#include "platform/scheduler.h"

class QKeyEvent;
class QWidget;

namespace qlm::ui {

struct Click {
  QPoint position;
  Qt::KeyboardModifiers modifiers;
  int count = 1;  // 2 for the second press of a double click.
};

struct DragGesture {
  enum class Phase { began, moved, ended };

  Phase phase;
  QPointF position;     // In the widget's coordinates.
  QPointF translation;  // Since the press, on the screen, so the widget may move meanwhile.
  Qt::KeyboardModifiers modifiers;
  QSize extent;  // The widget's size.

  // The position as fractions of the widget's size, held between 0 and 1.
  [[nodiscard]] QPointF fraction() const;
};

// Answers whether it took the key.
using KeyHandler = std::function<bool(const QKeyEvent&)>;

// Whether the event is this key with exactly these modifiers. Enter counts as Return.
[[nodiscard]] bool isKey(const QKeyEvent& event, Qt::Key key,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// On each press of the left button.
void handleClicks(QWidget* widget, std::function<void(const Click&)> handler);
// With a minimum distance of 0 the press itself begins the drag.
void handleDrags(QWidget* widget, int minimumDistance, std::function<void(const DragGesture&)> handler);
// Keys typed in the widget, and those that the widgets inside it leave.
void handleKeys(QWidget* widget, KeyHandler handler);
// Lets the widget be dragged away. An empty value refuses the drag.
void offerDrags(QWidget* widget, std::function<std::any()> value, std::function<void(bool dropped)> ended);
void handleVisibility(QWidget* widget, std::function<void(bool shown)> handler);
void handleResizes(QWidget* widget, std::function<void(QSize)> handler);
// Ticks only while the widget is on screen.
void tickWhileShown(QWidget* widget, Seconds interval, Action tick);

}  // namespace qlm::ui
