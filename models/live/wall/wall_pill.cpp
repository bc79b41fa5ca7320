/*
 * Sums up the outputs and the live state as the pill's word, count and tone, and lists the outputs
 * for its menu. pill() works out the state first, since a fault depends on whether that state
 * carries the service, and countText() and tone() then read only the finished value.
 */
#include "models/live/wall/wall_pill.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/qlm-base/saturating.h"
#include "platform/clock_text.h"
#include "platform/strings.h"

namespace qlm {
namespace {

// The order matters: the logo shows even off air, a blank means nothing off air, and a blank hides
// a freeze.
WallState wallState(LiveOverride override, bool isFrozen, bool isOnAir) {
  if (override == LiveOverride::logo) return WallState::logo;
  if (!isOnAir) return WallState::dark;
  if (override == LiveOverride::blank) return WallState::blank;
  return isFrozen ? WallState::frozen : WallState::live;
}

QString statusOf(const OutputRow& row) {
  switch (row.connection) {
    case OutputConnection::connected: return "showing";
    case OutputConnection::headless: return "running";
    case OutputConnection::disconnected:
      if (row.standingInOn.isEmpty()) return "unplugged";
      return qformat("unplugged · showing on {} instead", screenWord(row.standingInOn));
  }
  std::unreachable();
}

QString noteOf(const OutputRow& row) {
  const QString where = row.screenName.isEmpty() ? "(no screen)" : "on " + screenWord(row.screenName);
  return qformat("{} {} · {}", kindLabel(row.kind), where, statusOf(row));
}

}  // namespace

WallPill WallPill::pill(LiveOverride override, bool isFrozen, bool isOnAir,
                        const std::vector<OutputRow>& rows) {
  // Without outputs the default pill stands, with no screens and zero counts, whatever the
  // override says.
  if (rows.empty()) return {};
  const WallState state = wallState(override, isFrozen, isOnAir);
  // Only a disconnected output is taken off, even if another display stands in for it. Headless
  // ones still count as carrying.
  const auto unplugged = std::ranges::count(rows, OutputConnection::disconnected, &OutputRow::connection);
  return {.state = state,
          .carrying = static_cast<int>(std::ssize(rows) - unplugged),
          .configured = static_cast<int>(rows.size()),
          .hasFault = unplugged > 0 && carriesService(state)};
}

std::vector<WallPillMenuEntry> WallPill::menu(const std::vector<OutputRow>& rows) {
  using enum WallPillMenuAction;
  std::vector<WallPillMenuEntry> entries;
  for (const OutputRow& row : rows) entries.push_back({noteOf(row), note});
  if (rows.empty()) entries.push_back({"No screens yet", note});
  // These entries follow the notes whether or not there are any outputs.
  entries.insert(entries.end(),
                 {{{}, separator}, {"Show logo", showLogo}, {"Go dark…", goDark}, {"Screens…", openOutputs}});
  return entries;
}

std::optional<QString> WallPill::countText() const {
  if (state == WallState::noScreens) return std::nullopt;
  if (!carriesService(state)) return counted(configured, "SCREEN", "SCREENS");
  // A single output gets no count, so if it is unplugged only the held tone tells.
  if (configured < 2) return std::nullopt;
  return qformat("{} / {}", carrying, configured);
}

WallTone WallPill::tone() const {
  if (!carriesService(state)) return WallTone::idle;
  // Held covers a blank, a freeze and a live wall with an output unplugged.
  return state == WallState::live && !hasFault ? WallTone::live : WallTone::held;
}

std::optional<QString> wallElapsedText(Seconds elapsed) {
  // The finite check also catches NaN, which would pass the comparison with zero.
  if (!std::isfinite(elapsed.count()) || elapsed.count() < 0) return std::nullopt;
  return clockText(
      qlm_base::saturating_mul(qlm_base::saturating_cast<std::uint64_t>(elapsed.count()), nsPerSecond));
}

}  // namespace qlm
