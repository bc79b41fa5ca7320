// The test driver itself, on the kit's controls: what it clicks is what it was asked to click.
#include "tests/support/ui/driver.h"

#include <gtest/gtest.h>

#include "app/kit/kit.h"

namespace qlm::ui {
namespace {

using qlm_test::UiDriver;

// Hands `then` to the event loop at the first movement of the pointer, as an answer from a worker
// may land just when the pointer reaches its control.
class OnFirstMove final : public QObject {
 public:
  explicit OnFirstMove(std::function<void()> then) : then_(std::move(then)) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove && then_) {
      QMetaObject::invokeMethod(qApp, std::exchange(then_, {}), Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

TEST(Driver, AClickGoesToItsControlWhenARowArrivesAboveItOnTheWay) {
  QStringList heard;
  Published<bool> hasArrived{false};
  UiDriver ui;
  ui.show(column(
      when(hasArrived, [&] { return button("Arrived", [&] { heard << "arrived"; }).height(300).id("late"); }),
      button("Aimed at", [&] { heard << "aimed"; }).id("aimed")));
  const OnFirstMove arrives([&] { hasArrived = true; });
  ui.click("aimed");
  EXPECT_TRUE(ui.exists("late"));
  EXPECT_EQ(heard, QStringList{"aimed"});
}

}  // namespace
}  // namespace qlm::ui
