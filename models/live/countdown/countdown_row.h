// One countdown, as every list of countdowns shows it. It holds the engine's reading at one moment, so
// a view can tick without asking again. A plain value; any thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

struct CountdownPickerReading {
  // "4:59", or "+0:12 over" past zero.
  QString text;
  bool isOver = false;
  // A stopped countdown for a length.
  bool isDim = false;

  // The text without its " over".
  [[nodiscard]] QString clock() const;
  [[nodiscard]] QString word() const { return isOver ? "over" : "left"; }
  bool operator==(const CountdownPickerReading&) const = default;
};

struct CountdownPickerRow {
  static inline const QString unnamed = "Untitled countdown";
  static inline const QString notStarted = "not started";

  [[nodiscard]] static CountdownPickerRow from(const pb::GetLiveStateResponse::LiveTimer& timer,
                                               const QDateTime& readAt);

  std::uint64_t timer = 0;
  QString title;
  // "until 10:30 AM", "5 min · not started"
  QString subtitle;
  std::int64_t shownNs = 0;
  bool running = false;
  // Unset for a countdown until a time of day.
  std::optional<std::uint64_t> lengthNs;
  pb::CountdownAtZero atZero{};
  QDateTime deadline;
  QDateTime readAt;
  pb::CountdownFormat format{};
  // What the audience saw at `readAt`.
  QString reading;

  [[nodiscard]] bool isLength() const { return lengthNs.has_value(); }
  // Its length, or the time that it counts to.
  [[nodiscard]] QString held() const;
  [[nodiscard]] std::int64_t shownAt(const QDateTime& moment) const;
  [[nodiscard]] CountdownPickerReading readingAt(const QDateTime& moment) const;

  bool operator==(const CountdownPickerRow&) const = default;
};

enum class CountdownsShown : std::uint8_t { all, onProgram };

// The countdowns of a live state, in its order; timers that count up are left out.
[[nodiscard]] std::vector<CountdownPickerRow> countdownRows(const pb::GetLiveStateResponse& state,
                                                            const QDateTime& readAt,
                                                            CountdownsShown shown = CountdownsShown::all);
// Null when no row has that timer.
[[nodiscard]] const CountdownPickerRow* findCountdown(const std::vector<CountdownPickerRow>& rows,
                                                      std::uint64_t timer);

}  // namespace qlm
