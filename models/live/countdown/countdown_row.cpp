/*
 * Turns the engine's live timers into rows and works out what each reads at a later moment.
 * `countdownRows` picks the timers, and `from` stores each one's values together with the moment
 * of reading. `readingAt` then goes through `shownAt`, which takes the time since `readAt` off the
 * stored value. The subtitle is worded once, in `from`, and does not move with the clock.
 */
#include "models/live/countdown/countdown_row.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "models/live/countdown/countdown_time.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// `readingAt` appends this and `clock` cuts it off again, so both must use the same text, space
// included.
constexpr QLatin1String overSuffix(" over");

// The deadline comes from two clocks read a moment apart, so 10:30 can come out a hair early.
QTime toNearestSecond(const QDateTime& moment) { return moment.addMSecs(500).time(); }

// A stopped countdown is "not started" only while it still shows its full length; one stopped at
// 3:00 of 5 min gets just "5 min". `cmp_equal` compares signed with unsigned correctly, so a
// negative count never equals a length.
QString subtitleOf(const CountdownPickerRow& row) {
  if (!row.isLength()) return "until " + row.held();
  const bool isUntouched = !row.running && std::cmp_equal(row.shownNs, *row.lengthNs);
  return isUntouched ? joinNonEmpty({row.held(), CountdownPickerRow::notStarted}) : row.held();
}

}  // namespace

QString CountdownPickerReading::clock() const {
  return isOver && text.endsWith(overSuffix) ? text.chopped(overSuffix.size()) : text;
}

CountdownPickerRow CountdownPickerRow::from(const pb::GetLiveStateResponse::LiveTimer& timer,
                                            const QDateTime& readAt) {
  const QString name = qs(timer.name());
  const auto remaining =
      std::chrono::round<std::chrono::milliseconds>(std::chrono::nanoseconds(timer.remaining_ns()));
  // A blank name is replaced, but any other is kept as it is, outer spaces included.
  CountdownPickerRow row{.timer = timer.timer(),
                         .title = CountdownTime::trimmed(name).isEmpty() ? unnamed : name,
                         .shownNs = timer.shown_ns(),
                         .running = timer.running(),
                         .atZero = timer.at_zero(),
                         .deadline = readAt.addMSecs(remaining.count()),
                         .readAt = readAt,
                         .format = timer.format(),
                         .reading = qs(timer.reading())};
  if (timer.has_length_ns()) row.lengthNs = timer.length_ns();
  // Comes last because the wording reads `lengthNs`, `deadline` and the shown time.
  row.subtitle = subtitleOf(row);
  return row;
}

QString CountdownPickerRow::held() const {
  return lengthNs ? CountdownTime::lengthWords(*lengthNs / nsPerMs)
                  : CountdownTime::clock(toNearestSecond(deadline));
}

// A moment before `readAt` counts as no time passed, so a clock set back cannot raise the count.
// With 5 s shown, 6 s later gives -1 s, which `readingAt` takes as over.
std::int64_t CountdownPickerRow::shownAt(const QDateTime& moment) const {
  if (!running) return shownNs;
  const std::int64_t elapsedMs = std::max<std::int64_t>(readAt.msecsTo(moment), 0);
  return qlm_base::saturating_sub(shownNs, qlm_base::saturating_mul(elapsedMs, nsPerMs));
}

CountdownPickerReading CountdownPickerRow::readingAt(const QDateTime& moment) const {
  const std::int64_t shown = shownAt(moment);
  const bool isOver = shown < 0;
  // Plain negation would overflow for the lowest 64-bit value. -12 s becomes 12 s and reads "+0:12
  // over"; exactly zero is not over yet.
  const QString span =
      CountdownTime::reading(isOver ? qlm_base::saturating_sub<std::int64_t>(0, shown) : shown);
  return {.text = isOver ? "+" + span + overSuffix : span, .isOver = isOver, .isDim = !running && isLength()};
}

std::vector<CountdownPickerRow> countdownRows(const pb::GetLiveStateResponse& state, const QDateTime& readAt,
                                              CountdownsShown shown) {
  std::vector<CountdownPickerRow> rows;
  for (const auto& timer : state.timers()) {
    if (timer.countdown() && (shown == CountdownsShown::all || timer.on_program())) {
      rows.push_back(CountdownPickerRow::from(timer, readAt));
    }
  }
  return rows;
}

// The pointer leads into `rows` and is good only until that vector changes or is destroyed.
const CountdownPickerRow* findCountdown(const std::vector<CountdownPickerRow>& rows, std::uint64_t timer) {
  const auto found = std::ranges::find(rows, timer, &CountdownPickerRow::timer);
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace qlm
