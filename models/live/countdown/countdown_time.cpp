/*
 * Parses typed lengths and times of day, finds how far off a time of day is, and words both for
 * display. `request` ties the first two together: a length goes through `lengthMs`, a time through
 * `timeOfDay` and then `msUntilNext`. The hard part is `momentsReading`, which maps a clock
 * reading to real moments across changes of the zone's offset. Text that does not parse gives an
 * empty optional, never an error.
 */
#include "models/live/countdown/countdown_time.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm::CountdownTime {
namespace {

constexpr std::uint64_t msPerSecond = 1000;
constexpr std::uint64_t msPerMinute = 60 * msPerSecond;
constexpr qint64 secondsPerDay = 24 * 60 * 60;

// The pattern must cover the whole text, so "5 min left" is refused rather than read as 5.
QRegularExpression whole(const QString& pattern) {
  return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                            QRegularExpression::CaseInsensitiveOption);
}

// Gives 0 for text that is no length; "0" and "0:00" give 0 too, and `lengthMs` refuses them all
// alike. A bare number is minutes, so "5" is 300. With colons each piece multiplies what came
// before by 60: "1:30" is 1 * 60 + 30 = 90, and "1:00:00" is 3600. Only the first piece may pass
// 59.
std::uint64_t typedSeconds(const QString& text) {
  static const QRegularExpression minutes = whole(R"(([0-9]{1,3})(?:[\p{Zs}\t]*(?:minutes?|mins?|m))?)");
  static const QRegularExpression withColons = whole("[0-9]{1,3}(?::[0-5][0-9]){1,2}");
  if (const auto match = minutes.match(text); match.hasMatch()) return match.captured(1).toULongLong() * 60;
  if (!withColons.match(text).hasMatch()) return 0;
  std::uint64_t seconds = 0;
  for (const QString& piece : text.split(':')) seconds = seconds * 60 + piece.toULongLong();
  return seconds;
}

// What the clocks read, counted as if they ran in UTC; unlike the moment itself it can jump.
qint64 wallSeconds(const QDateTime& moment) { return moment.toSecsSinceEpoch() + moment.offsetFromUtc(); }

// The moments, in order, at which the clocks of `now`'s zone read `wall`: two when they are put back
// over it, and the end of the gap when they skip it.
std::vector<QDateTime> momentsReading(qint64 wall, const QDateTime& now) {
  const auto at = [&](qint64 epochSeconds) {
    return now.addMSecs(epochSeconds * static_cast<qint64>(msPerSecond) - now.toMSecsSinceEpoch());
  };
  // Tries the zone's offsets a day before and a day after, which differ around a clock change. On
  // an ordinary day both give the same moment twice, which does no harm to a search for the first
  // one after now.
  std::vector<QDateTime> moments{at(wall - at(wall - secondsPerDay).offsetFromUtc()),
                                 at(wall - at(wall + secondsPerDay).offsetFromUtc())};
  std::ranges::sort(moments, std::less{});
  QDateTime earliest = moments.front();
  // A candidate made with the wrong offset reads another time and goes. If clocks jump from 2:00
  // to 3:00, 2:30 leaves none, and the loop below walks on from 1:30 by minutes until they read
  // 3:00.
  std::erase_if(moments, [wall](const QDateTime& moment) { return wallSeconds(moment) != wall; });
  if (!moments.empty()) return moments;
  while (wallSeconds(earliest) < wall) earliest = earliest.addSecs(60);
  return {earliest};
}

}  // namespace

QString trimmed(const QString& text) {
  // `\z` matches only at the very end, where `$` would also match before a last line break.
  static const QRegularExpression padding(R"(\A[\p{Zs}\t]+|[\p{Zs}\t]+\z)");
  return QString(text).remove(padding);
}

std::optional<std::uint64_t> lengthMs(const QString& typed) {
  const std::uint64_t seconds = typedSeconds(trimmed(typed));
  if (seconds == 0) return std::nullopt;
  return seconds * msPerSecond;
}

std::optional<QTime> timeOfDay(const QString& typed) {
  static const QRegularExpression form =
      whole(R"((?<hour>[0-9+]?[0-9])(?:[:.](?<minute>[0-9+][0-9]))?[\p{Zs}\t]*(?:(?<half>[ap])m?)?)");
  const auto match = form.match(trimmed(typed));
  if (!match.hasMatch()) return std::nullopt;
  const QString half = match.captured("half").toLower();
  const QString minute = match.captured("minute");
  int hour = match.captured("hour").toInt();
  if (half.isEmpty()) {
    // A bare number could as well be a length.
    if (minute.isEmpty()) return std::nullopt;
  } else {
    if (hour < 1 || hour > 12) return std::nullopt;
    // 12 becomes 0 before the half is added: "12 am" is 0:00, "12 pm" is 12:00 and "9p" is 21:00.
    hour = hour % 12 + (half == "p" ? 12 : 0);
  }
  const QTime time(hour, minute.toInt());
  return time.isValid() ? std::optional(time) : std::nullopt;
}

// Only a moment strictly after `now` counts, so typing 10:30 at 10:30:00 sharp means tomorrow.
// When clocks are put back, the second pass over the same time still counts if the first is gone.
std::uint64_t msUntilNext(QTime time, const QDateTime& now) {
  for (qint64 wall = QDateTime(now.date(), time, Qt::UTC).toSecsSinceEpoch();; wall += secondsPerDay) {
    for (const QDateTime& moment : momentsReading(wall, now)) {
      if (moment > now) return now.msecsTo(moment);
    }
  }
}

std::optional<pb::SetCountdownRequest> request(CountdownPickerKind kind, const QString& typed,
                                               const QDateTime& now) {
  pb::SetCountdownRequest countdown;
  if (kind == CountdownPickerKind::length) {
    const auto length = lengthMs(typed);
    if (!length) return std::nullopt;
    countdown.set_length_ms(*length);
  } else {
    const auto time = timeOfDay(typed);
    if (!time) return std::nullopt;
    countdown.set_from_now_ms(msUntilNext(*time, now));
  }
  return countdown;
}

QString example(CountdownPickerKind kind) {
  return kind == CountdownPickerKind::length ? badLength : badTime;
}

QString reading(std::int64_t ns) { return clockText(qlm_base::saturating_cast<std::uint64_t>(ns)); }

// 300000 gives "5 min" and 90000 gives "1:30". The product is capped, since a huge length in
// nanoseconds would wrap round.
QString lengthWords(std::uint64_t ms) {
  if (ms % msPerMinute == 0) return qformat("{} min", ms / msPerMinute);
  return clockText(qlm_base::saturating_mul(ms, nsPerMs));
}

// Hours 0 and 12 both leave 0 on the dial and are shown as 12.
QString clock(QTime time) {
  const int onDial = time.hour() % 12;
  return qformat("{}:{:02} {}", onDial == 0 ? 12 : onDial, time.minute(), time.hour() < 12 ? "AM" : "PM");
}

}  // namespace qlm::CountdownTime
