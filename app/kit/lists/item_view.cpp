/*
 * Lays out items as frames in content coordinates, paints those in sight and keeps the view steady
 * while items change. New items or a new width go through `layOut()`, which rebuilds `frames_`;
 * `rectOf()` then shifts a frame by the scroll position, and hit testing, painting and the rename
 * field all work from that. What must outlast a change is held by key and looked up through
 * `indexByKey_`, since indexes shift. The paint handler runs to draw in `paintItem()` and without
 * drawing in `inspect()`, so it must be set before either is reached.
 */
#include "app/kit/lists/item_view.h"

#include <QPaintEvent>

#include "platform/main_queue.h"

namespace qlm::ui {
namespace {

constexpr qreal draggedOpacity = 0.4;

int contentHeight(const std::vector<QRect>& frames, const Insets& padding) {
  // `QRect::bottom()` is the last row of pixels inside, hence the 1: a last frame at y 56 and 28
  // high has its bottom at 83, and the content ends at 84 plus the padding.
  return (frames.empty() ? padding.top() : frames.back().bottom() + 1) + padding.bottom();
}

void drawDropLine(QPainter& painter, const QRectF& line) {
  drawSurface(painter, line, {.fill = tokens::accentBlue, .radius = 1});
  // An upright line, as in a grid, stays plain. A level one gets a ring of 10 by 10 centred on its
  // left end.
  if (line.height() > line.width()) return;
  drawSurface(
      painter, QRectF(line.left() - 5, line.center().y() - 5, 10, 10),
      {.fill = tokens::surfacePaneNav, .border = tokens::accentBlue, .radius = capsule, .borderWidth = 2});
}

}  // namespace

ItemView::ItemView(const ItemLayout& layout) : Scroller(Qt::Vertical), layout_(layout) {
  role = QAccessible::List;
  // Without mouse tracking Qt sends moves only while a button is held, and `hover()` would not
  // follow a free pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void ItemView::setItems(std::vector<ItemInfo> items) {
  // The old keys, places and selection have to be read before `items_` and `frames_` are replaced,
  // as everything below compares against them.
  const Untracked untracked;
  // The item at the top stays where it is, so that changes above it do not move the view.
  const int top = position()() > 0 ? visibleRange().first : count();
  // Nothing is pinned when the view is scrolled to the very top, so items added there come into
  // sight.
  const auto pinned =
      top < count() ? std::optional(std::pair(items_[top].key, rectOf(top).y())) : std::nullopt;
  QSet<QString> wasSelected;
  for (const int index : selectedIndexes()) wasSelected << items_[index].key;
  const auto oldIndexes = std::exchange(indexByKey_, {});
  const auto oldFrames = frames_;

  items_ = std::move(items);
  indexByKey_.reserve(count());
  for (int index = 0; index < count(); ++index) {
    auto& key = items_[index].key;
    // An item with neither key nor identifier is known by its index, and so is taken for another
    // one when items before it come or go. If two items share a key, the later one is found.
    if (key.isEmpty()) key = items_[index].id.isEmpty() ? QString::number(index) : items_[index].id;
    indexByKey_.insert(key, index);
  }
  // Forgotten so that `hover()` below reports the item under the pointer even if its index is the
  // same, as it may be another item now.
  hoveredIndex_ = -1;
  forgetGoneItems();
  // Kept aside because `scrolled()` clears the pointer, and the scrolling below may lead there.
  const auto pointer = pointer_;
  layOut();
  if (const int index = pinned ? indexOf(pinned->first) : -1;
      index >= 0 && rectOf(index).y() != pinned->second) {
    // With rows of 28 and the position at 270, row 9 has its frame at 252 and shows at -18. Two
    // rows added above move the frame to 308, and scrolling to 308 + 18 = 326 shows it at -18
    // again. If the pinned item is gone, the position is left alone.
    scrollTo(frames_[index].y() - pinned->second);
  }

  if (animatesChanges && isVisible() && !oldFrames.empty() &&
      (frames_ != oldFrames || indexByKey_ != oldIndexes)) {
    // Former places are in content coordinates like `frames_`, so the two can be subtracted
    // whatever the scroll position.
    formerPlaces_.clear();
    for (const auto& [key, index] : oldIndexes.asKeyValueRange())
      formerPlaces_.insert(key, oldFrames[index].topLeft());
    changeProgress_.jump(0);
    changeProgress_.to(1, MotionToken::move, MotionEffect::move);
  }
  hover(pointer);
  // Only the first newly selected item is considered. While a press is held the view stays put, or
  // the row would slide away from under the pointer.
  for (const int index : selectedIndexes()) {
    if (wasSelected.contains(items_[index].key)) continue;
    if (revealsSelection && !press_) revealItem(items_[index].key);
    break;
  }
  if (fitsContent()) updateGeometry();
}

void ItemView::setItem(int index, ItemInfo item) {
  if (index < 0 || index >= count()) return;
  if (item.key.isEmpty()) item.key = item.id.isEmpty() ? QString::number(index) : item.id;
  // A measured item may have grown or shrunk with what it shows.
  const bool resized = handlers.measure && item.height == 0 && index < std::ssize(frames_) &&
                       handlers.measure(index, frames_[index].width()) != frames_[index].height();
  // A new key or height can move every item after this one, so the whole list is set again, with
  // its pinning and animation.
  if (item.key != items_[index].key || item.height != items_[index].height || resized) {
    auto items = items_;
    items[index] = std::move(item);
    return setItems(std::move(items));
  }
  if (item == items_[index]) return;
  const bool wasSelected = items_[index].isSelected;
  items_[index] = std::move(item);
  const bool isSelected = items_[index].isSelected;
  if (isSelected && !wasSelected && revealsSelection && !press_) revealItem(items_[index].key);
  // Of the description, the painting shows only the selection; the rest is for assistive tools, and
  // what else a followed item paints repaints it by itself.
  if (isSelected != wasSelected) update(rectOf(index));
}

void ItemView::forgetGoneItems() {
  std::erase_if(itemReads_, [this](const auto& reads) { return !indexByKey_.contains(reads.first); });
}

void ItemView::setItemLayout(const ItemLayout& layout) {
  layout_ = layout;
  layOut();
  updateGeometry();
}

int ItemView::columnsAt(int width) const {
  // A plain list has one column. Past this line `minCellWidth` is above 0, so the division below
  // cannot be by zero.
  if (layout_.columns > 0 || !isGrid()) return std::max(1, layout_.columns);
  // The last cell needs no spacing after it, so one spacing is added to the width first: 500 wide
  // with cells of at least 120 and spacing 10 gives 510 / 130 = 3 columns.
  return std::max(1, (width + layout_.spacing) / (layout_.minCellWidth + layout_.spacing));
}

// Computes frames for any width without touching `frames_`, so that `heightForWidth()` can ask
// about widths the view does not have.
std::vector<QRect> ItemView::arrange(int width) const {
  const int inner = width - layout_.padding.left() - layout_.padding.right();
  const int columns = columnsAt(inner);
  // Cells share what the spacings leave: (500 - 2 * 10) / 3 = 160. Pixels lost to the division
  // stay empty at the right.
  const int cellWidth = (inner - layout_.spacing * (columns - 1)) / columns;
  std::vector<QRect> frames;
  frames.reserve(items_.size());
  int column = 0, y = layout_.padding.top(), nextLine = y;
  for (int index = 0; index < std::ssize(items_); ++index) {
    const auto& item = items_[index];
    // An item with a line of its own closes the line before it, even a half filled one, and the
    // item after it starts at column 0 again.
    if (item.spansRow) column = 0;
    if (column == 0) y = nextLine;
    const int own = item.spansRow ? inner : cellWidth;
    // A height given by the item wins over a measured one, and that over the layout's. For a cell
    // 160 wide with aspect 1.6 and row height 28 the layout gives 28 + 100 = 128.
    const int height = item.height > 0       ? item.height
                       : handlers.measure ? handlers.measure(index, own)
                                          : layout_.rowHeight + (layout_.aspect > 0 ? qRound(own / layout_.aspect) : 0);
    frames.emplace_back(layout_.padding.left() + column * (cellWidth + layout_.spacing), y, own, height);
    // The largest end in the line counts, so the next line starts below its tallest cell.
    nextLine = std::max(nextLine, y + height + layout_.lineSpacing.value_or(layout_.spacing));
    column = item.spansRow ? 0 : (column + 1) % columns;
  }
  return frames;
}

void ItemView::layOut() {
  // Frames come first, since the content length, the rename field and the check for the end all
  // read them.
  frames_ = arrange(width());
  setContentLength(contentHeight(frames_, layout_.padding));
  placeRenameField();
  noteReachedEnd();
  update();
}

void ItemView::noteReachedEnd() {
  if (!handlers.reachEnd) return;
  // Checked only once the posted call runs, against the items and position of that moment. It is
  // posted after every layout and scroll, so the handler may be called repeatedly while the end
  // stays in sight.
  postToMain(this, [this] {
    if (isVisible() && count() > 0 && visibleRange().second == count()) handlers.reachEnd();
  });
}

QRect ItemView::rectOf(int index) const {
  const Untracked untracked;
  // An index out of range, such as the -1 of a failed lookup, gives an empty rectangle.
  return index >= 0 && index < std::ssize(frames_) ? frames_[index].translated(0, -position()()) : QRect();
}

// Two binary searches, so the cost hardly grows with the list. With rows of 28, a height of 100
// and the position at 50, row 1 (28 to 55) is the first and row 5 (from 140) the last, which gives
// {1, 6}.
std::pair<int, int> ItemView::visibleRange() const {
  const int top = position()();
  const auto first =
      std::ranges::partition_point(frames_, [&](const QRect& frame) { return frame.bottom() < top; });
  const auto end =
      std::ranges::partition_point(frames_, [&](const QRect& frame) { return frame.top() < top + height(); });
  return {int(first - frames_.begin()), int(end - frames_.begin())};
}

int ItemView::indexAt(QPoint point) const {
  const auto [first, end] = visibleRange();
  for (int index = first; index < end; ++index) {
    if (rectOf(index).contains(point)) return index;
  }
  return -1;
}

// In rising order, which `select()` needs to insert into the result.
std::vector<int> ItemView::selectedIndexes() const {
  std::vector<int> selected;
  for (int index = 0; index < count(); ++index) {
    if (items_[index].isSelected) selected.push_back(index);
  }
  return selected;
}

void ItemView::revealItem(const QString& key, bool animated) {
  // Later, when the list has the item and its final size.
  postToMain(this, [=, this] {
    // Looked up by key when the call runs, as the index may have changed since; an item that is
    // gone is skipped.
    if (const int index = indexOf(key); index >= 0 && isVisible())
      reveal(rectOf(index) + Insets(0, layout_.spacing), animated);
  });
}

QSize ItemView::sizeHint() const {
  constexpr int naturalWidth = 200;
  return {naturalWidth, fitsContent() ? heightForWidth(naturalWidth) : 0};
}

int ItemView::heightForWidth(int width) const { return contentHeight(arrange(width), layout_.padding); }

ItemState ItemView::stateOf(int index) const {
  return {.index = index,
          .isHovered = index == hoveredIndex_,
          .isSelected = items_[index].isSelected,
          .isDropTarget = dropHint_ == DropHint::onto && dropPlace_.index == index,
          .isRenaming = rename_ && rename_->key == items_[index].key,
          .hasKeyboard = hasFocus()};
}

// Runs the paint function without drawing, as if under the pointer, to learn what it declares.
void ItemView::inspect(int index, const std::function<void(const ItemPainter&)>& use) const {
  // Keeps what the paint function reads here from being tracked by whoever asked.
  const Untracked untracked;
  // A painter needs something to paint on, though nothing is drawn to it.
  QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&nowhere);
  auto state = stateOf(index);
  // Hovered, so that buttons a row shows only under the pointer are declared too. No pointer is
  // passed, so `part()` answers false throughout.
  state.isHovered = true;
  ItemPainter item(painter, rectOf(index), state, std::nullopt, false);
  handlers.paint(item);
  use(item);
}

PaintedPart ItemView::part(int index) const {
  const auto& item = items_[index];
  // Does what a click on the item does: selects first, then calls the handler with the item's
  // centre as the point.
  const auto press = [self = const_cast<ItemView*>(this), index] {
    self->select(index, {});
    if (self->handlers.click) self->handlers.click(index, {self->rectOf(index).center()});
  };
  return {item.id,   item.label, rectOf(index),         press,
          item.help, item.value, QAccessible::ListItem, item.isSelected};
}

std::vector<PaintedPart> ItemView::subparts(int index) const {
  std::vector<PaintedPart> parts;
  // The paint function is not run for items out of sight; they report no parts.
  if (rect().intersects(rectOf(index))) inspect(index, [&](const ItemPainter& item) { parts = item.parts; });
  return parts;
}

QString ItemView::helpAt(QPoint point) const {
  const int index = indexAt(point);
  if (index < 0) return toolTip();
  for (const auto& part : subparts(index)) {
    if (part.rect.contains(point) && !part.help.isEmpty()) return part.help;
  }
  return items_[index].help;
}

void ItemView::paintItem(QPainter& painter, int index, const QRect& rect) const {
  painter.save();
  OwnPictures* pictures = keepsOwnPictures ? &itemPictures_[items_[index].key] : nullptr;
  // Only the hovered item is given the pointer, so no other item can light a button.
  ItemPainter item(painter, rect, stateOf(index), index == hoveredIndex_ ? pointer_ : std::nullopt, true,
                   pictures);
  if (layout_.followsEachItem) {
    const QString& key = items_[index].key;
    auto& reads = itemReads_[key];
    if (!reads) {
      // The tracker is made once for a key and outlives changes of order, so it looks the index up
      // again each time and does nothing if the item is gone.
      reads = std::make_unique<ReadTracker>([view = const_cast<ItemView*>(this), key] {
        if (const int shown = view->indexOf(key); shown >= 0) view->update(view->rectOf(shown));
      });
    }
    reads->run([&] { handlers.paint(item); });
  } else {
    handlers.paint(item);
  }
  if (pictures != nullptr) pictures->sweep();
  painter.restore();
}

void ItemView::setPaintsGround(bool paints) {
  paintsGround_ = paints;
  // `paintEvent()` adjusts this attribute only while the ground is painted, so it has to be
  // cleared here.
  if (!paints) setAttribute(Qt::WA_OpaquePaintEvent, false);
  update();
}

// Climbs the parents, putting each in front so that the lowest comes first, until one covers the
// view's area solidly. If the climb ends without one, or meets a widget that is not an Element,
// the partial list is dropped, because the view could not cover itself with it.
std::vector<const Element*> ItemView::ground() const {
  std::vector<const Element*> around;
  if (!paintsGround_ || effectiveOpacity() < 1) return around;
  for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
    const auto* element = dynamic_cast<const Element*>(widget);
    if (!element) break;
    around.insert(around.begin(), element);
    if (element->coversSolidly(QRect(mapTo(widget, QPoint()), size()))) return around;
  }
  return {};
}

void ItemView::paintGround(QPainter& painter, const std::vector<const Element*>& ground) const {
  for (const auto* element : ground) {
    painter.save();
    const QPoint offset = mapTo(element, QPoint());
    // Moves the origin to the element's own: with the view at (20, 100) in the element, the
    // element's point (20, 100) lands on the view's (0, 0). The region is shifted the other way to
    // match.
    painter.translate(-offset);
    painter.setOpacity(element->effectiveOpacity());
    element->paintSurface(painter, paintRegion_.translated(offset));
    painter.restore();
  }
}

void ItemView::paintEvent(QPaintEvent* event) {
  paintRegion_ = event->region();
  if (paintsGround_) {
    const Untracked untracked;
    const auto beneath = ground();
    if (!beneath.empty()) {
      // This painter ends with its block, before the base class goes on to paint the content; Qt
      // allows one active painter on a widget.
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setClipRegion(paintRegion_);
      paintGround(painter, beneath);
    }
    // Whether the widgets under it need painting follows whether it could paint them itself; when
    // that changes, once more in full so that nothing left from before shows.
    if (beneath.empty() == testAttribute(Qt::WA_OpaquePaintEvent)) {
      setAttribute(Qt::WA_OpaquePaintEvent, !beneath.empty());
      if (beneath.empty()) postToMain(this, [this] { update(); });
    }
  }
  Scroller::paintEvent(event);
}

void ItemView::paintContent(QPainter& painter) {
  const auto opacity = painter.opacity();
  const auto progress = changeProgress_();
  const auto [first, end] = visibleRange();
  for (int index = first; index < end; ++index) {
    const auto& key = items_[index].key;
    auto rect = rectOf(index);
    // An item followed on its own asks for its own rectangle, and the others need not be painted then.
    if (layout_.followsEachItem && progress >= 1 && !paintRegion_.intersects(rect)) continue;
    qreal presence = draggedKeys_.contains(key) ? draggedOpacity : 1;
    if (progress < 1 && formerPlaces_.contains(key)) {
      // An item that moved from y 0 to 56 is drawn 56 * 0.75 = 42 above its new place at progress
      // 0.25, so at 14. An item without a former place fades in instead.
      rect.translate((formerPlaces_[key] - frames_[index].topLeft()) * (1 - progress));
    } else {
      presence *= progress;
    }
    painter.setOpacity(opacity * presence);
    paintItem(painter, index, rect);
  }
  painter.setOpacity(opacity);
  // Those scrolled out of sight are scaled again should they come back.
  std::erase_if(itemPictures_, [&](const auto& kept) {
    const int index = indexOf(kept.first);
    // An item that is gone has index -1, which is below `first`, so its pictures are dropped as
    // well.
    return index < first || index >= end;
  });
  paintDropHint(painter);
}

void ItemView::paintDropHint(QPainter& painter) const {
  if (dropHint_ == DropHint::refuse) return;
  // With no items there is no gap to draw a line in, so `between` frames the whole view too.
  if (dropHint_ != DropHint::between || count() == 0) {
    const auto target = dropHint_ == DropHint::onto ? rectOf(dropPlace_.index) : rect();
    return drawSurface(
        painter, target,
        {.border = tokens::playlistDropOutline, .radius = tokens::radiusCard, .borderWidth = 1.5});
  }
  // In a grid, a gap past the item under the pointer is marked at that item's right edge. The left
  // edge of the next item might be on the next line, away from the pointer.
  const bool isAfter = dropPlace_.gap == count() || (isGrid() && dropPlace_.gap > dropPlace_.index);
  const QRectF beside = rectOf(dropPlace_.gap - (isAfter ? 1 : 0));
  const qreal half = layout_.spacing / 2.0;
  if (isGrid()) {
    drawDropLine(painter, {(isAfter ? beside.right() + half : beside.left() - half) - 1, beside.top(), 2,
                           beside.height()});
  } else {
    // Keeps the line in sight at the ends: with no padding or spacing the first gap lies at y 0
    // and is moved to 1, so the line of 2 fills 0 to 2. The inner maximum keeps the bounds in
    // order for a view of almost no height.
    const qreal y = std::clamp(isAfter ? beside.bottom() + half : beside.top() - half, 1.0,
                               std::max(1.0, height() - 1.0));
    drawDropLine(painter, {beside.left() + 10, y - 1, std::max(0.0, beside.width() - 20), 2});
  }
}

void ItemView::scrolled() {
  // The items have moved under the pointer, so nothing counts as hovered until the pointer moves
  // or `setItems()` restores it.
  hover(std::nullopt);
  placeRenameField();
  noteReachedEnd();
  update();
}

void ItemView::resizeEvent(QResizeEvent*) { layOut(); }

void ItemView::beginRename(const QString& key, const QString& text,
                           std::function<void(std::optional<QString>)> ended) {
  // A rename still open is ended first and keeps its text, so there is one field at most.
  endRename(true);
  flushWatches();  // The item may be new.
  // `ended` is called here too, so the caller gets its answer even when there is no such item.
  if (indexOf(key) < 0) return ended(std::nullopt);
  reveal(rectOf(indexOf(key)));
  const auto field = textField(text)
                         .id("rename-field")
                         .padding({4, 0})
                         .radius(tokens::radiusBadge)
                         .onSubmit([this](const QString&) { endRename(true); })
                         .onCancel([this] { endRename(false); })
                         .onEditing([this](bool editing) {
                           if (!editing) endRename(true);
                         });
  field->setParent(this);
  // Set before the field is placed, because `placeRenameField()` and `stateOf()` read it.
  rename_ = {key, field.get(), std::move(ended)};
  placeRenameField();
  field->show();
  field->beginEditing(true);
  update();
}

// Runs after every layout and scroll, so the field follows its item, and ends the rename without a
// text once the item is gone. A paint function that never calls `name()` gets the field across the
// item, 12 in from each side.
void ItemView::placeRenameField() {
  if (!rename_) return;
  const int index = indexOf(rename_->key);
  if (index < 0) return endRename(false);
  inspect(index, [this](const ItemPainter& item) {
    constexpr int fieldHeight = 22;
    const auto [where, font] = item.namePlace.value_or(std::pair(item.rect - Insets(12, 0), Font{}));
    rename_->field->setTextFont(font);
    rename_->field->setFixedHeight(fieldHeight);
    rename_->field->setGeometry(aligned(where, {where.width() + 10, fieldHeight}));
  });
}

void ItemView::endRename(bool keeps) {
  // Taken out first, because moving the focus or retiring the field can end its editing and call
  // this again; that second call then finds nothing to do.
  const auto rename = std::exchange(rename_, std::nullopt);
  if (!rename) return;
  if (rename->field->control()->hasFocus()) setFocus();
  retire(rename->field);
  update();
  // Called last, when the view holds no rename any more, so the handler may change items or begin
  // another.
  rename->ended(keeps ? std::optional(rename->field->text()) : std::nullopt);
}

}  // namespace qlm::ui
