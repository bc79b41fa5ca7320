/*
 * Carries payloads to drop targets, both for drags begun in the application and for files dragged
 * in as Qt events. acceptDrops() hangs a Receiver on a widget, and a Drag follows the mouse
 * through an event filter on the application. Both routes call retarget() first, which leaves the
 * accepting Receiver in `targeted`, and then dropOnTarget(), which delivers to whatever is there.
 */
#include "app/kit/view/drag.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace qlm::ui {
namespace {

class Receiver final : public QObject {
 public:
  // The receiver is a child of the widget: it is deleted with it, and retarget() finds it among
  // the children.
  Receiver(QWidget* widget, DropTarget target)
      : QObject(widget), widget_(widget), target_(std::move(target)) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
  }

  bool offer(const DragPayload& payload, QPoint global) {
    // A disabled widget refuses without its accepts function being asked.
    setTargeted(widget_->isEnabled() && target_.accepts(payload, widget_->mapFromGlobal(global)));
    return isTargeted_;
  }

  void leave() { setTargeted(false); }

  void drop(const DragPayload& payload, QPoint global) {
    // A copy, so that the function stays alive if the drop deletes the widget and this receiver
    // with it.
    const auto deliver = target_.drop;
    leave();
    deliver(payload, widget_->mapFromGlobal(global));
  }

 private:
  void setTargeted(bool targeted) {
    // Only changes are told: offers answered true, true and false make one call with true and one
    // with false.
    if (std::exchange(isTargeted_, targeted) != targeted && target_.targeted) target_.targeted(targeted);
  }

  bool eventFilter(QObject* receiver, QEvent* event) override;

  QWidget* widget_;
  DropTarget target_;
  bool isTargeted_ = false;
};

// Becomes null by itself if the target's widget is destroyed during the drag.
QPointer<Receiver> targeted;

void leaveTarget() {
  if (const auto receiver = std::exchange(targeted, nullptr)) receiver->leave();
}

// Makes the innermost receiver that accepts the payload the target.
void retarget(QWidget* widget, const DragPayload& payload, QPoint global) {
  for (; widget; widget = widget->parentWidget()) {
    for (auto* child : widget->children()) {
      auto* receiver = dynamic_cast<Receiver*>(child);
      // offer() also updates the receiver's targeted state, so one that now refuses is told so
      // before the search moves outward.
      if (!receiver || !receiver->offer(payload, global)) continue;
      if (receiver != targeted) leaveTarget();
      targeted = receiver;
      return;
    }
  }
  leaveTarget();
}

bool dropOnTarget(const DragPayload& payload, QPoint global) {
  const auto receiver = std::exchange(targeted, nullptr);
  if (!receiver) return false;
  receiver->drop(payload, global);
  return true;
}

DragPayload payloadOf(const QMimeData& data) {
  DragPayload payload;
  for (const auto& url : data.urls()) {
    if (url.isLocalFile()) payload.files << url.toLocalFile();
  }
  return payload;
}

// Drags from other applications arrive as Qt's events.
bool Receiver::eventFilter(QObject*, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::DragLeave) leaveTarget();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto& drag = *static_cast<QDropEvent*>(event);
  const auto payload = payloadOf(*drag.mimeData());
  // Without local files the event goes on to the widget itself.
  if (payload.files.isEmpty()) return false;
  const auto global = widget_->mapToGlobal(drag.position().toPoint());
  retarget(widget_, payload, global);
  // A move would tell the source that it may remove its files.
  drag.setDropAction(Qt::CopyAction);
  // Refusing the entry would also refuse every later point of this widget.
  drag.setAccepted(type == QEvent::DragEnter || targeted);
  if (type == QEvent::Drop) dropOnTarget(payload, global);
  return true;
}

// The picture under the pointer, which also follows the drag's events for the whole application.
class Drag final : public QWidget {
 public:
  static inline QPointer<Drag> current;

  Drag(QWidget* window, DragStart start) : QWidget(window), start_(std::move(start)), payload_{start_.value} {
    current = this;
    // Also makes childAt() look past the picture to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(start_.picture.deviceIndependentSize().toSize());
    qApp->installEventFilter(this);
  }

  void finish(std::optional<QPoint> dropPoint) {
    // Cleared first, so that the callbacks below see no drag under way and may start another.
    current = nullptr;
    qApp->removeEventFilter(this);
    hide();
    // Deletion must wait, since finish() can be running inside this object's own event filter.
    deleteLater();
    const bool dropped = dropPoint && dropOnTarget(payload_, *dropPoint);
    // After a cancelled drag the target still has to be told that it has left.
    leaveTarget();
    if (start_.ended) start_.ended(dropped);
  }

 private:
  void follow(QPoint global) {
    const auto local = window()->mapFromGlobal(global);
    // With the pointer at (300, 200) and a grip of (10, 5), the picture goes to (290, 195).
    move(local - start_.grip);
    raise();
    show();
    auto* under =
        window()->rect().contains(local) ? window()->childAt(local) : QApplication::widgetAt(global);
    retarget(under, payload_, global);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) finish(std::nullopt);
      // Every key press is swallowed while the drag lasts.
      return true;
    }
    if (event->type() == QEvent::ApplicationDeactivate) finish(std::nullopt);
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease) return false;
    const auto global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    follow(global);
    if (event->type() == QEvent::MouseButtonRelease) finish(global);
    // Mouse events pass on, so the widget that was pressed still gets its release.
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setOpacity(0.5);  // The drop line must show through.
    painter.drawPixmap(0, 0, start_.picture);
  }

  // Must stay declared before payload_, which is initialised from its value.
  DragStart start_;
  DragPayload payload_;
};

}  // namespace

void acceptDrops(QWidget* widget, DropTarget target) { new Receiver(widget, std::move(target)); }

void startDrag(QWidget* source, DragStart start) {
  // The earlier drag ends as not dropped before the new one becomes current.
  if (Drag::current) Drag::current->finish(std::nullopt);
  new Drag(source->window(), std::move(start));
}

bool isDragging() { return !Drag::current.isNull(); }

QPixmap pictureOf(QWidget* widget) {
  // A widget of 100 by 40 at a ratio of 2 needs 200 by 80 pixels.
  QPixmap picture(widget->size() * widget->devicePixelRatioF());
  picture.setDevicePixelRatio(widget->devicePixelRatioF());
  picture.fill(Qt::transparent);
  widget->render(&picture, {}, {}, QWidget::DrawChildren);
  return picture;
}

}  // namespace qlm::ui
