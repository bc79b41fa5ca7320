// What the scripture deck lists while nothing is typed, and the state of its add button. Pure; any
// thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/library/service_membership.h"
#include "models/scripture/translation_shelf.h"

namespace qlm {

namespace ScriptureRest {

inline const QString recentHeading = "Recent";
inline const QString playlistHeading = "In this playlist";
inline constexpr std::size_t recentLimit = 6;

struct Row {
  QString id;
  QString reference;
  // The text that looks the reading up.
  QString query;
  // Only a recent reading has an age and a target, and only a playlist's is ever on screen.
  QString time;
  std::optional<pb::ScriptureRef> target;
  bool isOnScreen = false;
};

// "now", "5m", "2h" or "3d".
[[nodiscard]] QString age(const QDateTime& since, const QDateTime& now);
// Without repeats, and without the readings that `shownElsewhere` names ("John 3:16"). A row keeps
// its translation's code only where that tells it from another.
[[nodiscard]] std::vector<Row> recent(const std::vector<pb::RecentScripture>& readings,
                                      const TranslationShelf& shelf, const QDateTime& now,
                                      const std::vector<QString>& shownElsewhere = {});
[[nodiscard]] std::vector<Row> playlist(const std::vector<ServiceMembership::ScriptureItem>& items,
                                        std::optional<int> onScreenItem, const TranslationShelf& shelf);
// The row of this playlist that is on air.
[[nodiscard]] std::optional<int> onScreenItem(const std::optional<pb::OnAir>& onAir, std::uint64_t playlist);

}  // namespace ScriptureRest

namespace ScriptureAddButton {

inline const QString addTitle = "Add to playlist";
inline const QString openTitle = "Open";

enum class View : std::uint8_t { console, editor };

struct State {
  QString title;
  bool isPrimary = false;
  bool isEnabled = false;

  bool operator==(const State&) const = default;
};

// None when there is nothing to add. With no verse selected the button adds the whole reading.
[[nodiscard]] std::optional<State> state(int selectedCount, bool hasReading, View view, bool isPlaylistOpen);

}  // namespace ScriptureAddButton

}  // namespace qlm
