/*
 * Makes stacks and the small pieces that go between their children. Gaps look up the stack they
 * are in to learn which way to be long, and spacers are gaps with a flag that the layout reads.
 */
#include "app/kit/layout/stacks.h"

namespace qlm::ui {
namespace {

// As long as asked along its stack, and of no size across it.
class Gap final : public Element {
 public:
  explicit Gap(int size) : size_(size) { isDecoration = true; }

  QSize sizeHint() const override {
    const auto* stack = parentWidget() ? dynamic_cast<const StackLayout*>(parentWidget()->layout()) : nullptr;
    // Neither a slot nor a plain parent has a direction, so the gap asks for its size both ways.
    if (!stack || stack->arrangement() == Arrangement::slot) return {size_, size_};
    return stack->arrangement() == Arrangement::column ? QSize(0, size_) : QSize(size_, 0);
  }

  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  int size_;
};

class Divider final : public Element {
  QSize sizeHint() const override { return {1, 1}; }
  QSize minimumSizeHint() const override { return {1, 1}; }
};

}  // namespace

Stack::Stack(Arrangement arrangement, const StackOptions& options)
    : stack_(new StackLayout(this, arrangement, options)) {}

// The loop takes the first child each time, and so relies on `retire` to remove its item from the
// stack.
void Stack::replaceContent(QWidget* content) {
  while (const auto* item = stack_->itemAt(0)) retire(item->widget());
  add(content);
}

ViewOf<Stack> box(QWidget* content) {
  return overlay({.align = Align::fill, .justify = Align::fill}, content);
}

View box() { return new Element; }

ViewOf<Stack> centered(QWidget* content) { return overlay(content).expand(); }

View spacer(int minimum) {
  auto view = gap(minimum);
  view->placement.isSpacer = true;
  return view;
}

View gap(int size) { return make<Gap>(size).passThrough(); }

// One pixel is all it asks for; `span()` stretches it across the stack, so the same divider suits
// rows and columns.
View divider(QColor colour) { return make<Divider>().fill(colour).span().decorative(); }

}  // namespace qlm::ui
