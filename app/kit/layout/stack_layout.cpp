/*
 * Measures and places the children of a stack. `shownChildren()` picks those that take part,
 * `measures()` adds up their sizes, and `heightNeeded()` and `setGeometry()` give the same list to
 * an `Arranger` for their rectangles. Measurements and heights are cached until `invalidate()`
 * drops them, and from there the news travels to the stacks around.
 */
#include "app/kit/layout/stack_layout.h"

#include <algorithm>

#include "app/kit/layout/arranger.h"

namespace qlm::ui {
namespace {

// A widget without a parent counts as hidden until it is adopted, so ask whether it was meant to be.
bool isPutAway(const QWidget* widget) {
  return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

}  // namespace

StackLayout::StackLayout(QWidget* owner, Arrangement arrangement, const StackOptions& options)
    : QLayout(owner), arrangement_(arrangement) {
  // The padding goes on the widget, in `setOptions`; the style's default margins would come on top
  // of it.
  setContentsMargins(0, 0, 0, 0);
  setOptions(options);
}

// Deletes the layout items only; the widgets belong to their parent widget.
StackLayout::~StackLayout() { qDeleteAll(items_); }

void StackLayout::append(QWidget* widget) {
  if (!widget) return;
  addWidget(widget);
  // Showing a parent shows its children, but for a visible parent that moment has passed.
  if (parentWidget()->isVisible() && !isPutAway(widget)) widget->show();
}

void StackLayout::prepend(QWidget* widget) {
  if (!widget) return;
  append(widget);
  // Brings the item just appended to the front and keeps the others in order: a, b, c becomes c,
  // a, b.
  std::ranges::rotate(items_, items_.end() - 1);
}

void StackLayout::setWidgets(const std::vector<QWidget*>& widgets) {
  // The same children in the same order need no new layout.
  if (std::ranges::equal(widgets, items_, {}, {}, [](QLayoutItem* item) { return item->widget(); })) return;
  std::map<QWidget*, std::size_t> positions;
  for (auto* widget : widgets) {
    positions.emplace(widget, positions.size());
    if (widget && widget->parentWidget() != parentWidget()) append(widget);
  }
  // Children left out must be gone by now, since the lookup would give them position 0, level with
  // the first. A widget listed twice keeps its first position.
  std::ranges::stable_sort(items_, {}, [&](QLayoutItem* item) { return positions[item->widget()]; });
  invalidate();
}

void StackLayout::setOptions(const StackOptions& options) {
  options_ = options;
  parentWidget()->setContentsMargins(options.padding);
  invalidate();
}

void StackLayout::addItem(QLayoutItem* item) {
  items_.push_back(item);
  invalidate();
}

// Gives null past the end, which is how Qt's own loops over a layout, and `Stack::replaceContent`,
// know when to stop.
QLayoutItem* StackLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[index] : nullptr;
}

QLayoutItem* StackLayout::takeAt(int index) {
  auto* item = itemAt(index);
  if (item) items_.erase(items_.begin() + index);
  return item;
}

void StackLayout::invalidate() {
  // Read before the caches are cleared. If nothing was measured since the last time, nobody holds
  // an outdated size, so a run of changes is announced upwards just once.
  const bool wasMeasured = measures_ || !heights_.empty();
  measures_.reset();
  heights_.clear();
  QLayout::invalidate();
  // Qt would tell the stacks around one turn of the event loop at a time, painting in between.
  if (wasMeasured && parentWidget()) parentWidget()->updateGeometry();
}

std::vector<StackChild> StackLayout::shownChildren() const {
  std::vector<StackChild> shown;
  for (const auto* item : items_) {
    auto* widget = item->widget();
    if (!widget || isPutAway(widget)) continue;
    const auto* inner = dynamic_cast<const StackLayout*>(widget->layout());
    if (!inner || inner->arrangement_ != Arrangement::slot) {
      const auto& child = shown.emplace_back(widget);
      // An empty stack that collapses is dropped from the list altogether, so that it costs no
      // spacing either.
      if (inner && inner->count() == 0 && child.placement.collapsesWhenEmpty) shown.pop_back();
    } else if (const auto& content = inner->measures().slotted) {
      // A slot sits in its stack as its content would.
      auto& placement = shown.emplace_back(widget).placement;
      // The slot's own alignment wins over its content's, while the flags below hold if either has
      // them. As the content's placement was merged in the same way, this works through slots
      // within slots.
      if (!placement.alignment) placement.alignment = content->alignment;
      placement.spansCrossAxis |= content->spansCrossAxis;
      placement.isFloating |= content->isFloating;
      placement.isSpacer |= content->isSpacer;
    }
  }
  return shown;
}

const StackLayout::Measures& StackLayout::measures() const {
  if (measures_) return *measures_;
  const bool isLine = arrangement_ == Arrangement::row;
  const bool isColumn = arrangement_ == Arrangement::column;
  const bool hasLines = arrangement_ == Arrangement::flow || arrangement_ == Arrangement::grid;
  // Sums along the directions asked for and takes the largest in the others: in a row with a
  // spacing of 8, children of 50 by 20 and 30 by 40 make 88 by 40.
  const auto add = [&](QSize& sum, QSize size, int gap, bool across, bool down) {
    sum.setWidth(across ? sum.width() + gap + size.width() : std::max(sum.width(), size.width()));
    sum.setHeight(down ? sum.height() + gap + size.height() : std::max(sum.height(), size.height()));
  };
  Measures found{.wraps = hasLines};
  int gap = 0;
  for (const auto& child : shownChildren()) {
    if (arrangement_ == Arrangement::slot) found.slotted = child.placement;
    // A floating layer is still placed, but does not make the overlay any larger.
    if (child.placement.isFloating && arrangement_ == Arrangement::overlay) continue;
    // A spacer inside a slot measures as a square; its size across is dropped, or it would thicken
    // the stack.
    const auto along = [&](QSize size) {
      if (!child.placement.isSpacer || (!isLine && !isColumn)) return size;
      return isLine ? QSize(size.width(), 0) : QSize(0, size.height());
    };
    // Flows and grids would like to lie on one line, yet their minimum is as wide as the widest
    // child, since lines can break.
    add(found.hint, along(child.hint), gap, isLine || hasLines, isColumn);
    add(found.minimum, along(child.minimum), gap, isLine, isColumn);
    gap = options_.spacing;
    found.wraps |= child.wraps;
    if (child.placement.isSpacer && (isLine || isColumn))
      found.expands |= isLine ? Qt::Horizontal : Qt::Vertical;
    if (!hasLines) found.expands |= child.expands;
  }
  if (arrangement_ == Arrangement::grid) {
    found.expands = Qt::Horizontal;
    // The share of the one-line width that falls to the columns: six children that take 660 in
    // all, in three columns, ask for 330. The lower bound of 1 keeps an empty grid from dividing
    // by zero.
    found.hint.setWidth(options_.columns > 0
                            ? found.hint.width() * std::min(options_.columns, count()) / std::max(1, count())
                            : options_.minColumnWidth);
  }
  return measures_.emplace(found);
}

int StackLayout::heightNeeded(int width, bool squeezed) const {
  if (const auto known = heights_.find({width, squeezed}); known != heights_.end()) return known->second;
  const auto children = shownChildren();
  int bottom = 0;
  for (const auto& rect : Arranger{arrangement_, options_, children, width, {}, squeezed}.arrange()) {
    bottom = std::max(bottom, rect.y() + rect.height());
  }
  constexpr std::size_t remembered = 16;
  // Resizing a window asks for a new width at every step, so the cache starts over rather than
  // growing without end.
  if (heights_.size() > remembered) heights_.clear();
  return heights_[{width, squeezed}] = bottom;
}

int StackLayout::heightForWidth(int width) const { return heightNeeded(width, false); }

int StackLayout::minimumHeightForWidth(int width) const { return heightNeeded(width, true); }

std::optional<int> StackLayout::firstBaseline() const {
  const auto children = shownChildren();
  if (children.empty()) return std::nullopt;
  // No width has been given yet, so the children are arranged at the width that the stack would
  // like.
  const auto first = Arranger{arrangement_, options_, children, sizeHint().width()}.arrange().front();
  return first.top() + children.front().baseline(first.height());
}

void StackLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const auto children = shownChildren();
  // The rectangles come in the order of `children`, not of `items_`, which also holds those that
  // are not shown.
  const auto rects = Arranger{arrangement_, options_, children, rect.width(), rect.height()}.arrange();
  for (const auto* item : items_) {
    const auto child = std::ranges::find(children, item->widget(), &StackChild::widget);
    if (child == children.end()) {
      // An empty slot is still a widget, and must not lie in the pointer's way.
      if (item->widget() && !isPutAway(item->widget())) item->widget()->setGeometry(0, 0, 0, 0);
      continue;
    }
    const auto* element = dynamic_cast<const Element*>(child->widget);
    const auto origin = rect.topLeft() + (element ? element->layoutOffset() : QPoint());
    // The offset shifts the child without changing its size or its neighbours. The rectangle
    // includes the child's margin, which comes off here.
    child->widget->setGeometry(rects[child - children.begin()].translated(origin) - child->placement.margin);
  }
}

}  // namespace qlm::ui
