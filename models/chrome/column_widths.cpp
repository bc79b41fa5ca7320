/*
 * Keeps the divider positions in the preferences, under separate keys for each window mode, and
 * fits them to the space at hand. Column widths share one JSON object per mode, with a member for
 * each region, while the navigator's split is a single number. A width is stored as dragged and
 * clamped only when read, so it can fit a different screen later. The split is clamped both when
 * written and when read.
 */
#include "models/chrome/column_widths.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/preferences.h"

namespace qlm {
namespace {

QString columnsKey(WindowMode mode) { return "mg.main.columns." + rawName(mode); }

QString splitKey(WindowMode mode) { return "mg.main.navigator-split." + rawName(mode); }

bool isHeight(double height) { return std::isfinite(height) && height > 0; }

}  // namespace

std::optional<double> ColumnWidthStore::keptWidth(ChromeRegion region, const WindowChromeModel& chrome,
                                                  double workArea) const {
  // A missing or malformed entry ends as a value that is not a double, so it reads as no kept
  // width.
  const QJsonValue width = preferences_.value(columnsKey(chrome.mode)).toObject().value(rawName(region));
  if (!chrome.keepsDraggedWidth(region) || !width.isDouble()) return std::nullopt;
  return chrome.clampedThickness(region, width.toDouble(), workArea);
}

bool ColumnWidthStore::record(std::optional<double> width, ChromeRegion region,
                              const WindowChromeModel& chrome) {
  if (!chrome.keepsDraggedWidth(region)) return false;
  QJsonObject widths = preferences_.value(columnsKey(chrome.mode)).toObject();
  // The whole object is read and written back so that the mode's other columns survive. Inserting
  // Undefined into a QJsonObject removes the key, which is how a width is forgotten.
  widths.insert(rawName(region), width ? QJsonValue(*width) : QJsonValue::Undefined);
  preferences_.set(columnsKey(chrome.mode), widths);
  return true;
}

std::optional<double> ColumnWidthStore::keptSplit(WindowMode mode) const {
  // An absent split stays absent here; only a stored number goes through the clamp.
  return preferences_.number(splitKey(mode)).transform(NavigatorSplit::clamped);
}

void ColumnWidthStore::recordSplit(std::optional<double> ratio, WindowMode mode) {
  // The empty case is tested first because clamped() would turn it into the default ratio and
  // store that.
  preferences_.set(splitKey(mode),
                   ratio ? QJsonValue(NavigatorSplit::clamped(ratio)) : QJsonValue::Undefined);
}

double NavigatorSplit::clamped(std::optional<double> ratio) {
  // NaN and the infinities count as no ratio, since std::clamp would let NaN through.
  return ratio && std::isfinite(*ratio) ? std::clamp(*ratio, 0.0, 1.0) : defaultRatio;
}

double NavigatorSplit::playlistHeight(double available, std::optional<double> ratio) {
  constexpr double bothMinimums = playlistMinimum + libraryMinimum;
  if (!isHeight(available)) return 0;
  // Below 473 the ratio is ignored: 400 gives 400 * 173 / 473, about 146.3. This branch also keeps
  // the bounds of the clamp below in order, as std::clamp requires.
  if (available < bothMinimums) return available * playlistMinimum / bothMinimums;
  return std::clamp(clamped(ratio) * available, playlistMinimum, available - libraryMinimum);
}

double NavigatorSplit::ratioForPlaylistHeight(double height, double available) {
  if (!std::isfinite(height) || !isHeight(available)) return defaultRatio;
  // Going through playlistHeight yields the ratio of the height really shown, not of the one asked
  // for: 700 of 800 is cut to 500, hence 0.625.
  return playlistHeight(available, height / available) / available;
}

}  // namespace qlm
