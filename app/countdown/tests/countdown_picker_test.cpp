/*
 * Drives the countdown card through a real popover, with an engine behind it and a clock that the
 * tests move by hand. The tests add their countdowns, call `open`, which loads the model and waits
 * for the card, and then click and type by element id. The outcome lands in `used`: the card's
 * callback stores the timer's id there, so zero means that nothing was taken.
 */
#include "app/countdown/countdown_picker_view.h"
#include "app/kit/kit.h"
#include "tests/support/models/model_test.h"
#include "tests/support/ui/driver.h"

namespace qlm {
namespace {

using qlm_test::labelled;

class CountdownPickerViewTest : public qlm_test::ModelTest {
 protected:
  std::uint64_t addCountdown(std::string_view name, int lengthMs) {
    return engine.call<pb::SetCountdownRequest>("name: '{}' length_ms: {}", name, lengthMs).timer();
  }

  void open(QSize window = {560, 520}) {
    const auto card = [this](const ui::Action& close) {
      // The result tells the card whether the action worked: a nonzero id is recorded and lets the
      // popover close, while zero would keep it open.
      const auto take = [this](std::uint64_t timer) { return (used = timer) != 0; };
      const auto model =
          std::make_shared<CountdownPickerModel>(core, CountdownPickerMode::insert(), take, clock);
      model->reload();
      return countdownPickerView(model, close);
    };
    driver.show(ui::column({.padding = 12}, ui::button("Countdown").popover(card).id("open"), ui::spacer()),
                window);
    driver.click("open");
    ASSERT_TRUE(driver.waitFor("countdown-picker"));
  }

  std::uint64_t used = 0;
  qlm_test::UiDriver driver;
};

TEST_F(CountdownPickerViewTest, ListsTickingCountdownsAndInsertsTheChosenOne) {
  const std::uint64_t offering = addCountdown("Offering", 300'000);
  const std::uint64_t doors =
      addCountdown("Doors open, and a name that is far too long to fit on one line", 5'000);
  engine.call<pb::StartTimerRequest>("timer: {}", doors);
  open();
  // Offering was added first yet sits in row 1, because the started countdown takes row 0. Its
  // 300'000 ms show as 5 min, and as 5:00 still to run.
  EXPECT_EQ(driver.text({"countdown-picker-row", 1}), "Offering, 5 min · not started, 5:00");

  // Doors runs for 5 seconds, so 70 put it 65 past zero.
  clock.advance(Seconds(70));
  EXPECT_TRUE(driver.waitUntil([&] { return driver.text("countdown-picker-row").endsWith(" over"); }));
  driver.click({"countdown-picker-row", 1});
  EXPECT_EQ(driver.text("countdown-picker-primary"), "Insert “Offering”");
  driver.screenshot("countdown-list");

  driver.press(Qt::Key_Return);
  EXPECT_TRUE(driver.waitForGone("countdown-picker"));
  EXPECT_EQ(used, offering);
}

TEST_F(CountdownPickerViewTest, MakesACountdownFromTheForm) {
  open();
  EXPECT_TRUE(driver.exists("countdown-picker-empty"));
  EXPECT_FALSE(driver.isEnabled("countdown-picker-primary"));

  driver.click("countdown-picker-new").fill("countdown-picker-name", "Sermon");
  // The test clock stands at 9:00 AM, 1:30:00 before the 10:30 offered.
  EXPECT_EQ(driver.text("countdown-picker-hint"), "Counts down to 10:30 AM today, 1:30:00 from now");
  driver.screenshot("countdown-form");
  driver.click(labelled("For a length"));
  EXPECT_EQ(driver.text("countdown-picker-value"), "5 min");

  driver.click("countdown-picker-at-zero-more").click(labelled("Hide"));
  // A length of zero is refused with a notice, and the card has to stay open, since the next steps
  // type into the same form.
  driver.fill("countdown-picker-value", "0").press(Qt::Key_Return);
  EXPECT_TRUE(driver.waitForText("countdown-picker-notice", "Type a length, like 5 min"));
  driver.screenshot("countdown-notice");

  driver.fill("countdown-picker-value", "1:30").press(Qt::Key_Return);
  EXPECT_TRUE(driver.waitForGone("countdown-picker"));
  const auto timers = engine.call<pb::GetLiveStateRequest>().timers();
  ASSERT_EQ(timers.size(), 1);
  EXPECT_EQ(timers[0].timer(), used);
  EXPECT_EQ(timers[0].name(), "Sermon");
  // 1:30 is read as minutes and seconds: 90 s, or 90'000'000'000 ns.
  EXPECT_EQ(timers[0].length_ns(), 90'000'000'000);
  EXPECT_EQ(timers[0].at_zero(), pb::COUNTDOWN_AT_ZERO_HIDE);
}

TEST_F(CountdownPickerViewTest, ALongListScrollsAboveItsFooterAndEscapeCancels) {
  for (int number = 1; number <= 12; ++number) addCountdown(fmt::format("Countdown {}", number), 60'000);
  open({560, 320});
  // Twelve rows outgrow a window 320 high, so the list has to give way and not the footer.
  EXPECT_LT(driver.rect("countdown-picker-cancel").bottom(), 320);
  driver.screenshot("countdown-scrolling");

  driver.press(Qt::Key_Escape);
  EXPECT_TRUE(driver.waitForGone("countdown-picker"));
  EXPECT_EQ(used, 0);
}

}  // namespace
}  // namespace qlm
