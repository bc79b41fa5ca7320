/*
 * Turns recent readings and playlist items into rows, and works out the add button's title and
 * state. Both lists make their row ids with keyOf(). recent() filters in one pass and writes its
 * references in a second, because whether a code is needed depends on which rows were kept.
 */
#include "models/scripture/scripture_rest.h"

#include <algorithm>
#include <chrono>

#include "platform/strings.h"

namespace qlm {

namespace ScriptureRest {
namespace {

// The same for two labels that differ only in case, spacing or the kind of dash.
QString keyOf(const QString& label) {
  // "John 3:16–17" and "john  3:16-17" both become "john 3:16-17".
  return label.toLower().replace(u'–', '-').replace(u'—', '-').simplified();
}

}  // namespace

QString age(const QDateTime& since, const QDateTime& now) {
  using namespace std::chrono;
  // Units are whole and rounded down: 119 seconds is "1m" and 47 hours are "1d". A future time
  // counts as negative and so reads "now".
  const seconds elapsed(since.secsTo(now));
  if (elapsed < minutes(1)) return "now";
  if (elapsed < hours(1)) return qformat("{}m", elapsed / minutes(1));
  if (elapsed < days(1)) return qformat("{}h", elapsed / hours(1));
  return qformat("{}d", elapsed / days(1));
}

std::vector<Row> recent(const std::vector<pb::RecentScripture>& readings, const TranslationShelf& shelf,
                        const QDateTime& now, const std::vector<QString>& shownElsewhere) {
  const auto isShownElsewhere = [&](const QString& label) {
    const QString key = keyOf(shelf.withoutCode(label));
    return std::ranges::any_of(shownElsewhere, [&](const QString& shown) { return keyOf(shown) == key; });
  };
  std::vector<Row> rows;
  for (const auto& reading : readings) {
    const QString label = qs(reading.label()).trimmed();
    Row row{.id = keyOf(label), .query = label};
    // The first of equal labels wins. The code is still part of this id, so one verse in two
    // translations makes two rows.
    if (row.id.isEmpty() || std::ranges::find(rows, row.id, &Row::id) != rows.end()) continue;
    if (isShownElsewhere(label)) continue;
    if (const auto wentLive = reading.went_live_unix_ms(); wentLive > 0)
      row.time = age(QDateTime::fromMSecsSinceEpoch(wentLive), now);
    if (reading.has_reference()) row.target = reading.reference();
    rows.push_back(std::move(row));
    // Checked after the skips, so repeats do not use up the limit.
    if (rows.size() == recentLimit) break;
  }

  const auto versesOf = [&](const Row& row) { return keyOf(shelf.withoutCode(row.query)); };
  for (Row& row : rows) {
    // Each row counts itself, so 1 means unique. "John 3:16 KJV" beside "John 3:16 WEB" counts 2,
    // and both keep their codes.
    const bool isAmbiguous = std::ranges::count(rows, versesOf(row), versesOf) > 1;
    row.reference = isAmbiguous ? row.query : shelf.withoutCode(row.query);
  }
  return rows;
}

std::vector<Row> playlist(const std::vector<ServiceMembership::ScriptureItem>& items,
                          std::optional<int> onScreenItem, const TranslationShelf& shelf) {
  std::vector<Row> rows;
  for (const auto& item : items) {
    const QString shown = shelf.withoutCode(item.title.trimmed());
    // Unlike in recent(), the id leaves the code out. An item can stand at several indexes, and
    // one of them on air is enough.
    rows.push_back({.id = keyOf(shown),
                    .reference = shown,
                    .query = item.title,
                    .isOnScreen = onScreenItem && std::ranges::count(item.itemIndexes, *onScreenItem) > 0});
  }
  return rows;
}

std::optional<int> onScreenItem(const std::optional<pb::OnAir>& onAir, std::uint64_t playlist) {
  if (!onAir || playlist == 0 || onAir->playlist() != playlist || !onAir->has_item_index())
    return std::nullopt;
  return static_cast<int>(onAir->item_index());
}

}  // namespace ScriptureRest

namespace ScriptureAddButton {

std::optional<State> state(int selectedCount, bool hasReading, View view, bool isPlaylistOpen) {
  const bool hasSelection = selectedCount > 0;
  if (!hasSelection && !hasReading) return std::nullopt;
  if (view == View::editor && !isPlaylistOpen) return State{openTitle, hasSelection, true};
  // Without an open playlist the console still shows the button, but disabled.
  return State{hasSelection ? "Add " + counted(selectedCount, "verse") : addTitle, hasSelection,
               isPlaylistOpen};
}

}  // namespace ScriptureAddButton

}  // namespace qlm
