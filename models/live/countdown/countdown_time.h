// Reads the lengths and times of day that the operator types for a countdown, and words them. Pure.
#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <optional>

#include "core/qlm-proto/messages.h"

namespace qlm {

enum class CountdownPickerKind : std::uint8_t { until, length };

namespace CountdownTime {

inline const QString badTime = "Type a time, like 10:30 AM";
inline const QString badLength = "Type a length, like 5 min";

// Drops spaces and tabs at both ends, but not line breaks.
[[nodiscard]] QString trimmed(const QString& text);

// "5", "5 min", "1:30" or "1:00:00".
[[nodiscard]] std::optional<std::uint64_t> lengthMs(const QString& typed);
// "10:30 AM", "9p", "22:15" or "7.45".
[[nodiscard]] std::optional<QTime> timeOfDay(const QString& typed);
// Until the clocks of `now`'s zone next read that time; a time that they skip means the end of the gap.
[[nodiscard]] std::uint64_t msUntilNext(QTime time, const QDateTime& now);

// A request with only the typed length, or the distance to the typed time, filled in.
[[nodiscard]] std::optional<pb::SetCountdownRequest> request(CountdownPickerKind kind, const QString& typed,
                                                             const QDateTime& now);
// What to say when that gives nothing.
[[nodiscard]] QString example(CountdownPickerKind kind);

// "4:59"; a negative count reads "0:00".
[[nodiscard]] QString reading(std::int64_t ns);
// "5 min", or "1:30" when it is not whole minutes.
[[nodiscard]] QString lengthWords(std::uint64_t ms);
// "9:05 PM"
[[nodiscard]] QString clock(QTime time);

}  // namespace CountdownTime

}  // namespace qlm
