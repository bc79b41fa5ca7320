// How an ItemView answers the pointer, the keyboard and drags.
#include <QApplication>
#include <QContextMenuEvent>

#include "app/kit/lists/item_view.h"

namespace qlm::ui {

// Finds the button under a point by running the row's paint function through `subparts()`. Parts
// declared later are drawn over earlier ones, so the last match wins. Parts without a press are
// passed over, but disabled buttons count, so pressing one does not select the row.
std::optional<PaintedPart> ItemView::buttonAt(QPoint point) const {
  const int index = indexAt(point);
  std::optional<PaintedPart> topmost;
  for (auto& part : index < 0 ? std::vector<PaintedPart>() : subparts(index)) {
    if (part.press && part.rect.contains(point)) topmost = std::move(part);
  }
  return topmost;
}

void ItemView::hover(std::optional<QPoint> pointer) {
  pointer_ = pointer;
  const int index = pointer ? indexAt(*pointer) : -1;
  const auto button = (pointer ? buttonAt(*pointer) : std::nullopt).transform([](const PaintedPart& part) {
    return part.rect;
  });
  // Moving from one button to another within a row changes how it looks but not the hovered index,
  // so it needs a repaint of its own. The handler below hears only of a change of item.
  if (std::exchange(hoveredButton_, button) != button) update();
  if (std::exchange(hoveredIndex_, index) == index) return;
  update();
  if (handlers.hover) handlers.hover(index);
}

// Works out the wanted selection and hands it to the handler; `items_` stays as it is until the
// model reports back. Only the anchor and the lead are remembered here, both by key.
void ItemView::select(int index, Qt::KeyboardModifiers modifiers) {
  if (!handlers.select || !items_[index].isSelectable) return;
  auto selected = selectedIndexes();
  if (allowsMultipleSelection && modifiers.testFlag(Qt::ShiftModifier) && !selected.empty()) {
    const int remembered = indexOf(selectionAnchor_);
    // The anchor stays put while Shift is held: from 2, a click on 5 selects 2 to 5, and a click
    // on 0 then selects 0 to 2. If the anchor is no longer selected, the first selected item takes
    // its place.
    const int anchor = remembered >= 0 && items_[remembered].isSelected ? remembered : selected.front();
    selectionAnchor_ = items_[anchor].key;
    selected.clear();
    for (int between = std::min(anchor, index); between <= std::max(anchor, index); ++between) {
      if (items_[between].isSelectable) selected.push_back(between);
    }
  } else {
    if (!allowsMultipleSelection || !modifiers.testFlag(Qt::ControlModifier)) selected.clear();
    // With Control this toggles: from {1, 4}, a click on 4 leaves {1} and a click on 3 gives {1,
    // 3, 4}, still in order. Without it the list was just cleared, so the item ends up alone.
    if (std::erase(selected, index) == 0) selected.insert(std::ranges::upper_bound(selected, index), index);
    selectionAnchor_ = items_[index].key;
  }
  selectionLead_ = items_[index].key;
  handlers.select(selected);
}

void ItemView::stepSelection(int by, bool extends) {
  // Brings in the selection asked for by the step before, so that quick key presses each go on
  // from the last.
  flushWatches();
  const auto selected = selectedIndexes();
  int from = indexOf(selectionLead_);
  // When the lead is no longer selected, the step goes on from the end of the selection that lies
  // in its direction.
  if (from < 0 || !items_[from].isSelected)
    from = selected.empty() ? -1 : (by > 0 ? selected.back() : selected.front());
  if (count() == 0 || by == 0) return;
  const int direction = by > 0 ? 1 : -1;
  // Steps too large are cut off at the ends: from 3 of 10 items, End asks for +10 and lands on 9.
  // With nothing selected, the first or last item is the start.
  const int start = from < 0 ? (by > 0 ? 0 : count() - 1) : std::clamp(from + by, 0, count() - 1);
  for (int index = start; index >= 0 && index < count(); index += direction) {
    // Goes on past items that cannot be selected, in the same direction; if none is left that way,
    // the selection does not change.
    if (!items_[index].isSelectable) continue;
    revealItem(items_[index].key);
    return select(index, extends ? Qt::ShiftModifier : Qt::NoModifier);
  }
}

void ItemView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  flushWatches();
  const int index = indexAt(event->pos());
  if (index < 0) {
    if (allowsMultipleSelection && handlers.select) handlers.select({});
    return;
  }
  // Held by key, as the items may change before the release.
  press_ = {.key = items_[index].key, .point = event->pos()};
  if (const auto button = buttonAt(event->pos())) {
    press_->button = button->rect;
  } else if (items_[index].isSelected && selectedIndexes().size() > 1 && !event->modifiers()) {
    press_->selectsOnRelease = true;  // The press may be the start of dragging them all.
  } else {
    select(index, event->modifiers());
  }
}

void ItemView::mouseDoubleClickEvent(QMouseEvent* event) {
  flushWatches();
  const int index = indexAt(event->pos());
  // Qt sends this event in place of the second press, so a quick second click on a button has to
  // be handled as a press or it would be lost.
  if (event->button() != Qt::LeftButton || index < 0 || !handlers.activate || buttonAt(event->pos()))
    return mousePressEvent(event);
  // The release still to come then finds no press and does not count as a click.
  press_.reset();
  handlers.activate(index);
}

void ItemView::mouseMoveEvent(QMouseEvent* event) {
  const bool isHeld = event->buttons().testFlag(Qt::LeftButton);
  // Hover follows only a free pointer; while the left button is held it stays as it was.
  if (!isHeld) return hover(event->pos());
  if (!press_ || press_->button || !handlers.drag) return;
  if ((event->pos() - press_->point).manhattanLength() >= QApplication::startDragDistance()) {
    // Taking the press away means that a release after the drag does nothing more.
    beginDrag(*std::exchange(press_, std::nullopt));
  }
}

void ItemView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  flushWatches();
  const auto press = std::exchange(press_, std::nullopt);
  const int index = press ? indexOf(press->key) : -1;
  if (index < 0) return;
  if (press->button) {
    // A button acts only if the release lands on the same one in the same item, so moving off it
    // before letting go cancels the press.
    const auto button = index == indexAt(event->pos()) ? buttonAt(event->pos()) : std::nullopt;
    if (button && button->rect == press->button && button->isEnabled) button->press();
    return;
  }
  // Selecting may have opened the row and moved it from under a pointer that stayed still.
  if (!rectOf(index).contains(event->pos()) && event->pos() != press->point) return;
  // No drag came of the press, so the click now narrows the selection to this one item.
  if (press->selectsOnRelease) select(index, {});
  if (handlers.click) handlers.click(index, {event->pos(), event->modifiers()});
}

void ItemView::leaveEvent(QEvent*) { hover(std::nullopt); }

void ItemView::contextMenuEvent(QContextMenuEvent* event) {
  flushWatches();
  const auto selected = selectedIndexes();
  // From the keyboard the menu belongs to the first selected item and opens at its centre,
  // wherever the pointer is.
  const bool byKey = event->reason() == QContextMenuEvent::Keyboard && !selected.empty();
  const int index = byKey ? selected.front() : indexAt(event->pos());
  if (index < 0 || !handlers.menu) return event->ignore();
  openContextMenu(this, byKey ? rectOf(index).center() : event->pos(), handlers.menu(index));
}

void ItemView::keyPressEvent(QKeyEvent* event) {
  const bool extends = event->modifiers().testFlag(Qt::ShiftModifier);
  const auto is = [&](Qt::Key key) {
    return isKey(*event, key, extends ? Qt::ShiftModifier : Qt::NoModifier);
  };
  const int line = columnsAt(width() - layout_.padding.left() - layout_.padding.right());
  // Down moves by a whole line, which is 1 in a list and 4 in a grid of four columns. Home and End
  // move by the full count, which `stepSelection()` cuts off at the ends.
  int by = line * (int(is(Qt::Key_Down)) - int(is(Qt::Key_Up))) +
           count() * (int(is(Qt::Key_End)) - int(is(Qt::Key_Home)));
  if (isGrid()) by += int(is(Qt::Key_Right)) - int(is(Qt::Key_Left));
  if (by != 0 && handlers.select) return stepSelection(by, extends);

  flushWatches();
  const auto selected = selectedIndexes();
  if (!isKey(*event, Qt::Key_Return) || selected.empty() || !handlers.activate) return event->ignore();
  handlers.activate(selected.front());
}

void ItemView::beginDrag(const Press& press) {
  flushWatches();
  const int held = indexOf(press.key);
  if (held < 0) return;
  // Dragging a selected item takes the whole selection along; dragging any other takes that item
  // alone.
  const auto indexes = items_[held].isSelected ? selectedIndexes() : std::vector{held};
  auto value = handlers.drag(indexes);
  if (!value.has_value()) return;

  // Cleared first so that the picture of the item is painted without its hovered look.
  hover(std::nullopt);
  const auto frame = rectOf(held);
  // Sized in device pixels: an item of 200 by 28 at a ratio of 2 needs 400 by 56. With the ratio
  // set on the picture, the painting below keeps to the item's own units.
  QPixmap picture(frame.size() * devicePixelRatioF());
  picture.setDevicePixelRatio(devicePixelRatioF());
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  drawSurface(painter, QRect({}, frame.size()),
              {.fill = tokens::surfaceCard, .radius = tokens::radiusControl});
  paintItem(painter, held, {{}, frame.size()});
  painter.end();

  for (const int index : indexes) draggedKeys_ << items_[index].key;
  update();
  // The dimming is undone however the drag ends. The view may be gone by then, hence the guarded
  // pointer.
  startDrag(this, {std::move(value), picture, press.point - frame.topLeft(), [self = QPointer(this)](bool) {
                     if (!self) return;
                     self->draggedKeys_.clear();
                     self->update();
                   }});
}

DropPlace ItemView::dropPlaceAt(QPoint point) const {
  DropPlace place{.index = indexAt(point), .point = point};
  if (place.index >= 0) {
    const auto frame = rectOf(place.index);
    place.fraction = isGrid() ? double(point.x() - frame.x()) / frame.width()
                              : double(point.y() - frame.y()) / frame.height();
    // The halfway mark decides the side: in row 3, at y 84 and 28 high, a pointer at 101 is 17 /
    // 28 = 0.61 along, so the gap is 4.
    place.gap = place.index + (place.fraction >= 0.5 ? 1 : 0);
    return place;
  }
  // Away from any item the gap is the number of leading items that end before the point: those
  // above it and, in a grid, also those to its left on the same line.
  const auto isBefore = [&](const QRect& frame) {
    return frame.bottom() < point.y() || (isGrid() && frame.top() <= point.y() && frame.right() < point.x());
  };
  while (place.gap < count() && isBefore(rectOf(place.gap))) ++place.gap;
  return place;
}

bool ItemView::judgeDrop(const DragPayload& payload, QPoint point) {
  dropPlace_ = dropPlaceAt(point);
  dropHint_ = handlers.judgeDrop(payload, dropPlace_);
  update();

  constexpr int stride = 12;
  // With a height of 300, a point below 276 gives 1 and one above 24 gives -1. In a view so low
  // that both edges apply, they cancel out.
  const int direction = int(point.y() > height() - dropScrollEdge) - int(point.y() < dropScrollEdge);
  if (direction == 0 || dropHint_ == DropHint::refuse) {
    edgeScroll_.cancel();
  } else {
    // A pointer held still sends no new moves, yet the items pass beneath it. So each tick scrolls
    // by 12, about 400 a second, and judges the same point again, which starts the timer anew.
    edgeScroll_.start(Seconds(0.03), [=, this] {
      scrollTo(position()() + direction * stride);
      judgeDrop(payload, point);
    });
  }
  return dropHint_ != DropHint::refuse;
}

void ItemView::acceptItemDrops() {
  // `judgeDrop` and `drop` are called without a check, so both handlers must be set before drags
  // arrive. The place is worked out again at the drop, from the final point.
  ui::acceptDrops(this, {.accepts = [this](const DragPayload& payload,
                                           QPoint point) { return judgeDrop(payload, point); },
                         .drop = [this](const DragPayload& payload,
                                        QPoint point) { handlers.drop(payload, dropPlaceAt(point)); },
                         .targeted =
                             [this](bool targeted) {
                               if (targeted) return;
                               dropHint_ = DropHint::refuse;
                               // Without this the list would go on scrolling after the drag has
                               // left.
                               edgeScroll_.cancel();
                               update();
                             }});
}

}  // namespace qlm::ui
