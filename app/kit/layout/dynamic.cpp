/*
 * Exchanges the content of slots when observed state changes, and hands builders their hover state
 * or size.
 */
#include "app/kit/layout/dynamic.h"

namespace qlm::ui {

void Slot::present(QWidget* content) {
  // Content that is not on screen is exchanged without animation. The snapshot must be taken
  // before replaceContent() removes the old view.
  if (motion && isVisible()) {
    if (const auto* item = stack().itemAt(0))
      fadeOutSnapshot(item->widget(), motion->out, motion->transition);
    if (auto* element = dynamic_cast<Element*>(content)) element->setEntrance(motion->in, motion->transition);
  }
  replaceContent(content);
}

SlotView SlotView::transition(MotionTransition transition, MotionToken in, MotionToken out) const {
  get()->motion = {transition, in, out};
  return *this;
}

SlotView when(Value<bool> condition, Builder then, Builder otherwise) {
  return switchOn(condition, [then = std::move(then), otherwise = std::move(otherwise)](bool holds) {
    // A missing builder gives null, which empties the slot.
    const auto& build = holds ? then : otherwise;
    return build ? build() : nullptr;
  });
}

SlotView rebuild(Builder build) {
  auto* slot = new Slot;
  watch(slot, [slot, build = std::move(build)] {
    auto* content = build();
    // Only the builder's reads should cause a rebuild, not those made while presenting.
    const Untracked untracked;
    slot->present(content);
  });
  return slot;
}

View hoverable(const std::function<QWidget*(const Published<bool>&)>& build) {
  auto* stack = new Stack;
  stack->add(build(stack->hovered()));
  return stack;
}

View measured(const std::function<QWidget*(const Published<QSize>&)>& build) {
  const State<QSize> size({0, 0});
  // The content floats, so its own height does not feed back into the size being measured.
  return box(box(build(size.published())).floating())
      .expand()
      .onResize(size.setter())
      .keep(std::make_shared<State<QSize>>(size));
}

}  // namespace qlm::ui
