/*
 * Places three views in a row of fixed height with a divider line beneath. The two ends take the
 * widths they ask for, and the middle gets what is left, up to its own wish.
 */
#include "app/shell/window/title_bar.h"

#include "app/kit/layout/stacks.h"
#include "app/shell/window/placing_view.h"

namespace qlm {
namespace {

using namespace ui;

constexpr int barHeight = 48;
constexpr int inset = 8;
constexpr int spacing = 16;

class TitleBar final : public PlacingView {
 public:
  TitleBar(QWidget* leading, QWidget* middle, QWidget* trailing)
      : PlacingView({leading, middle, trailing}), leading_(leading), middle_(middle), trailing_(trailing) {}

 private:
  void placeChildren() override {
    Slices room{rect() - Insets(inset, 0)};
    leading_->setGeometry(room.takeLeft(leading_->sizeHint().width(), spacing));
    trailing_->setGeometry(room.takeRight(trailing_->sizeHint().width(), spacing));
    const int middleWidth = std::clamp(room.rest.width(), 0, middle_->sizeHint().width());
    // The furthest right that the middle can start without running into the trailing end. In a bar
    // 1000 wide with 224 to 676 left free, a middle of 300 is centred at 350. One of 400 would be
    // centred at 300 but must start by 276, so it moves aside.
    const int farthest = room.rest.x() + room.rest.width() - middleWidth;
    const int left = std::max(room.rest.x(), std::min((width() - middleWidth) / 2, farthest));
    middle_->setGeometry(left, 0, middleWidth, height());
  }

  QWidget* leading_;
  QWidget* middle_;
  QWidget* trailing_;
};

}  // namespace

View titleBar(QWidget* leading, QWidget* middle, QWidget* trailing) {
  return column({.align = Align::fill},
                make<TitleBar>(leading, row(middle), trailing)
                    .height(barHeight)
                    .gradient(tokens::gradientToolbar),
                divider(tokens::borderDivider))
      .id("title-bar")
      .role(QAccessible::ToolBar)
      .hugY();
}

}  // namespace qlm
