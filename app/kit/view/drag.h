// Drag and drop. Inside the application a drag carries any C++ value; from outside it carries
// files. Main thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QStringList>
#include <any>
#include <functional>

class QWidget;

namespace qlm::ui {

struct DragPayload {
  std::any value;
  QStringList files;  // Local paths dragged in from another application.

  // The value when it is of this type, else null.
  template <class T>
  [[nodiscard]] const T* as() const {
    return std::any_cast<T>(&value);
  }
};

// Points are in the target's coordinates.
struct DropTarget {
  // Called as the drag moves over the target; answers whether it could drop here.
  std::function<bool(const DragPayload&, QPoint)> accepts;
  std::function<void(const DragPayload&, QPoint)> drop;
  // Told when an acceptable drag arrives, and when it leaves or drops.
  std::function<void(bool)> targeted;
};

// A drag that this target refuses is offered to the targets around it.
void acceptDrops(QWidget* widget, DropTarget target);

struct DragStart {
  std::any value;
  QPixmap picture;  // Follows the pointer.
  QPoint grip;      // The point of the picture that is held.
  std::function<void(bool dropped)> ended;
};

// Begins a drag while a mouse button is down. It ends with the release, or with Escape.
void startDrag(QWidget* source, DragStart start);
[[nodiscard]] bool isDragging();

// A picture of a widget without the ground behind it.
[[nodiscard]] QPixmap pictureOf(QWidget* widget);

}  // namespace qlm::ui
