/*
 * Turns an output row into a severity and the words for it through one ordered list of cases, so
 * that the two cannot disagree. The first case that matches decides. The functions for a whole
 * list build on that verdict: one takes the worst, the other counts the rows that are not ok.
 */
#include "models/outputs/output_health.h"

#include <algorithm>
#include <ranges>

#include "platform/strings.h"
#include "platform/wording.h"

namespace qlm {
namespace {

struct Diagnosis {
  OutputHealth health;
  QString state;
  QString detail;
};

// What keeps the picture off every screen comes before how well it is being drawn.
Diagnosis diagnose(const OutputRow& row) {
  using enum OutputHealth;
  const bool isUnplugged = row.connection == OutputConnection::disconnected;
  const bool isHeadless = row.connection == OutputConnection::headless;
  const bool standsIn = !row.standingInOn.isEmpty();
  const QString instead = qformat("showing on {} instead", screenWord(row.standingInOn));

  if (row.heldBack)
    return {attention, "Off", standsIn ? instead : worded("turn on “Also use this Mac’s screen”")};
  if (!standsIn && isUnplugged) return {fault, "Unplugged", "settings kept"};
  if (!standsIn && isHeadless && !isHeadlessKind(row.kind))
    return {fault, "Not connected", "choose where it shows"};
  if (row.render == OutputDotState::dropping) return {attention, "Stuttering", "skipping frames"};
  if (row.render == OutputDotState::stalled) return {fault, "Stalled", "holding its last frame"};
  if (isUnplugged) return {attention, "Unplugged", instead};
  if (standsIn) return {ok, "Not connected", instead};
  return {ok, isHeadless ? "Running" : "Showing", pixelSizeText(row.width, row.height)};
}

}  // namespace

OutputHealth health(const OutputRow& row) { return diagnose(row).health; }

QString healthText(const OutputRow& row) {
  const Diagnosis diagnosis = diagnose(row);
  // While the pixel size is unknown the detail is empty, and the state stands alone.
  return joinNonEmpty({diagnosis.state, diagnosis.detail});
}

OutputHealth worstHealth(const OutputRows& rows) {
  // The greatest value is the worst, so ok, fault and attention give fault. The maximum of an
  // empty range is undefined, hence the check first.
  return rows.empty() ? OutputHealth::fault : std::ranges::max(rows | std::views::transform(health));
}

QString healthSummary(const OutputRows& rows) {
  if (rows.empty()) return "Nothing is showing";
  // Three rows with one stalled give 3 - 2 = 1, "1 of 3 needs attention".
  const auto ailing = std::ssize(rows) - std::ranges::count(rows, OutputHealth::ok, health);
  if (ailing > 0)
    return qformat("{} of {} {} attention", ailing, rows.size(), ailing == 1 ? "needs" : "need");
  return rows.size() == 1 ? "Showing" : qformat("All {} screens showing", rows.size());
}

QString pixelSizeText(std::uint32_t width, std::uint32_t height) {
  return width && height ? qformat("{}×{}", width, height) : QString();
}

}  // namespace qlm
