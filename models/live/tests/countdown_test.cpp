/*
 * Tests how typed lengths and times of day are read, how a countdown row ticks, and how the picker
 * and console models change countdowns in the engine. The first tests need nothing but their input
 * and a given time; the fixture's tests create five-minute countdowns through the engine and read
 * them back through the models. A countdown counts as being on program once a slide that shows it
 * has been fired, which is what putOnProgram arranges.
 */
#include <QTimeZone>

#include "models/live/countdown/console_timers_model.h"
#include "models/live/countdown/countdown_picker_model.h"
#include "tests/support/models/live_test.h"

namespace qlm {
namespace {

using qlm_test::eventually;

TEST(CountdownTime, ReadsTypedLengths) {
  // A bare number is minutes; with colons the last part is seconds, so "5:00" and "0:05:00" are
  // the same 300 s.
  for (const char* five : {"5", "5 min", "5min", "  5  MIN ", "5 Minutes", "5m", "5:00", "0:05:00"}) {
    EXPECT_EQ(CountdownTime::lengthMs(five), 300'000) << five;
  }
  EXPECT_EQ(CountdownTime::lengthMs("999:59:59"), 3'599'999'000);
  // After a colon two digits below 60 are needed. A zero length is refused, and so are a non-ASCII
  // digit and a trailing newline, though spaces around the text are fine.
  for (const char* bad :
       {"", "0", "0:00", "1:30 min", "1:5", "1:60", "1:00:60", "1000", "5:", ":30", "٥", "5\n"}) {
    EXPECT_FALSE(CountdownTime::lengthMs(bad)) << bad;
  }
}

TEST(CountdownTime, ReadsTypedTimesOfDay) {
  for (const auto& [typed, clock] : {std::pair{"10:30am", "10:30 AM"},
                                     {"10.30 a", "10:30 AM"},
                                     {"9p", "9:00 PM"},
                                     {"12 am", "12:00 AM"},
                                     {"12:15 PM", "12:15 PM"},
                                     {"22:15", "10:15 PM"},
                                     {"+9:05", "9:05 AM"},
                                     {"0:05", "12:05 AM"}}) {
    EXPECT_EQ(CountdownTime::timeOfDay(typed).transform(CountdownTime::clock), clock) << typed;
  }
  // An hour alone needs an am or pm, as in "9p", and with one it must lie within 1 to 12.
  for (const char* bad :
       {"10", "24:00", "10:3", "10:60", "10:30:00", "13 pm", "0 am", "10:30 a.m.", "10 : 30", "-1:00"}) {
    EXPECT_FALSE(CountdownTime::timeOfDay(bad)) << bad;
  }
}

TEST(CountdownTime, ATimeMeansItsNextOccurrenceAcrossClockChanges) {
  const QTimeZone london("Europe/London");
  const auto minutesUntil = [&](QDate day, QTime now, QTime wanted) {
    return CountdownTime::msUntilNext(wanted, QDateTime(day, now, london)) / 60'000.0;
  };
  EXPECT_EQ(minutesUntil({2025, 6, 1}, {9, 0}, {10, 30}), 90);
  // At the wanted minute itself the answer is a whole day, not zero.
  EXPECT_EQ(minutesUntil({2025, 6, 1}, {10, 30}, {10, 30}), 24 * 60);
  // The clocks jump from 1:00 to 2:00, and later fall back from 2:00 to 1:00.
  EXPECT_EQ(minutesUntil({2025, 3, 30}, {0, 0}, {1, 30}), 60);
  EXPECT_EQ(minutesUntil({2025, 3, 30}, {0, 0}, {10, 0}), 9 * 60);
  // 1:30 comes twice on this day and the first one is meant; the second would be 150 minutes off.
  EXPECT_EQ(minutesUntil({2025, 10, 26}, {0, 0}, {1, 30}), 90);
}

TEST(CountdownRow, TicksFromItsReadingAndPassesZero) {
  const QDateTime readAt({2025, 6, 1}, {10, 25});
  const auto row = CountdownPickerRow::from(
      qlm_test::message<pb::GetLiveStateResponse::LiveTimer>(
          "name: '  ' running: true shown_ns: 300000000000 remaining_ns: 299998000000"),
      readAt);
  EXPECT_EQ(row.title, "Untitled countdown");
  EXPECT_EQ(row.subtitle, "until 10:30 AM");
  // A time before the reading is held at the reading, so the text does not climb to 5:09.
  EXPECT_EQ(row.readingAt(readAt.addSecs(-9)).text, "5:00");
  EXPECT_EQ(row.readingAt(readAt.addSecs(2)).text, "4:58");
  EXPECT_EQ(row.readingAt(readAt.addSecs(312)).text, "+0:12 over");
  EXPECT_EQ(row.readingAt(readAt.addSecs(312)).clock(), "+0:12");
}

class CountdownTest : public LiveTest {
 protected:
  std::uint64_t addCountdown(std::string_view name) {
    return engine.call<pb::SetCountdownRequest>("name: '{}' length_ms: 300000", name).timer();
  }

  void putOnProgram(std::uint64_t timer) {
    const auto show = engine.call<pb::UpsertShowRequest>(
        "show { title: 'Soon' slides { elements { text { role: TEXT_ROLE_LYRICS "
        "content { dynamic { countdown { timer: {} } } } } } } }",
        timer);
    open("Sunday", {qlm_test::show_item(show.show())});
    fire(0);
  }
};

TEST_F(CountdownTest, ThePickerSortsNamesNaturallyAndKeepsADeclinedCountdown) {
  const std::uint64_t ten = addCountdown("countdown 10");
  const std::uint64_t two = addCountdown("Countdown 2");
  CountdownPickerModel picker(
      core, CountdownPickerMode::swap(ten), [](std::uint64_t) { return false; }, clock);
  EXPECT_FALSE(picker.canAct());
  picker.reload();
  // The number decides: 2 comes before 10, whereas a caseless comparison digit by digit would put
  // 10 first.
  EXPECT_EQ(picker.rows->front().timer, two);
  EXPECT_EQ(picker.primaryTitle(), "Use “countdown 10”");

  picker.openNew();
  picker.value = "8 am";
  EXPECT_EQ(picker.hint().sentence(), "Counts down to 8:00 AM tomorrow");
  // The callback above declines, so act fails and the picker stays unfinished, but the countdown
  // it made remains as the last row.
  EXPECT_FALSE(picker.act());
  EXPECT_FALSE(picker.isFinished());
  EXPECT_EQ(picker.rows->back().title, "New countdown");
  EXPECT_EQ(picker.rows->back().subtitle, "until 8:00 AM");
}

TEST_F(CountdownTest, TheConsoleRunsTheCountdownsOnProgram) {
  addCountdown("Elsewhere");
  const std::uint64_t timer = addCountdown("Offering");
  ConsoleTimersModel timers(core, clock);
  timers.onRefusal = recordRefusals();
  timers.start();
  // The countdown exists but no slide on program shows it yet, so the console refuses to touch it.
  EXPECT_FALSE(timers.addMinute(timer));
  putOnProgram(timer);
  ASSERT_TRUE(eventually([&] { return timers.rows->size() == 1; }));
  const auto row = [&] { return timers.rows->front(); };

  const bool wasRunning = row().running;
  ASSERT_TRUE(timers.toggle(timer));
  EXPECT_NE(row().running, wasRunning);
  ASSERT_TRUE(timers.addMinute(timer));
  EXPECT_EQ(row().held(), "6 min");
  // Trimmed, this is the name it already has, so there is nothing to write.
  EXPECT_FALSE(timers.rename(timer, " Offering "));
  ASSERT_TRUE(timers.rename(timer, " Gifts "));
  EXPECT_EQ(row().title, "Gifts");

  const auto change = timers.change(timer);
  EXPECT_EQ(change->value(), "6");
  change->value = "soon";
  EXPECT_FALSE(change->set());
  EXPECT_EQ(change->notice(), "Type a length, like 5 min");
  change->value = "1:30";
  ASSERT_TRUE(change->set());
  EXPECT_FALSE(change->canSet());
  EXPECT_EQ(row().held(), "1:30");
  EXPECT_TRUE(refusals.empty());
}

}  // namespace
}  // namespace qlm
