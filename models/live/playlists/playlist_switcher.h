// The order in which playlists are offered, the recently used ones, and the rows and date texts of
// the playlist switcher. Pure. Days are counted from 1 January 1970, and day 0 is no date.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/qlm-proto/messages.h"

namespace qlm {

using PlaylistIds = std::vector<std::uint64_t>;

struct PlaylistSummary {
  std::uint64_t playlist = 0;
  QString name;
  std::uint32_t serviceDate = 0;

  bool operator==(const PlaylistSummary&) const = default;
};

struct PlaylistSwitcherRow {
  std::uint64_t playlist = 0;
  QString name;
  // "Sun 8 Jun · Next Sunday"
  QString detail;
  bool isChecked = false;
  bool hasLiveDot = false;
  // The digit that opens it.
  std::optional<int> accelerator;
  // The first row below the recent ones.
  bool startsRest = false;

  bool operator==(const PlaylistSwitcherRow&) const = default;
};

namespace PlaylistSwitcher {

inline const QString switcherSearchPlaceholder = "Find a playlist";
inline const QString switcherNoMatch = "No playlist matches.";
inline const QString newPlaylistText = "New playlist";
inline constexpr std::size_t recentPlaylistsLimit = 5;

// The stored form of the recent list: "7,9,3".
[[nodiscard]] QString formatRecentPlaylists(const PlaylistIds& recent);
[[nodiscard]] PlaylistIds parseRecentPlaylists(const QString& stored);
// The list with `opening` put first.
[[nodiscard]] PlaylistIds recentPlaylists(PlaylistIds recent, std::uint64_t opening);

// The recent ones, then the others by service date, latest first.
[[nodiscard]] std::vector<PlaylistSummary> orderedPickerPlaylists(const PlaylistIds& recent,
                                                                  std::vector<PlaylistSummary> playlists);

struct Marks {
  std::uint64_t showing = 0;
  std::uint64_t live = 0;
  std::uint32_t today = 0;
};
[[nodiscard]] std::vector<PlaylistSwitcherRow> switcherRows(const QString& query, const PlaylistIds& recent,
                                                            const std::vector<PlaylistSummary>& playlists,
                                                            const Marks& marks);
[[nodiscard]] std::optional<std::uint64_t> switcherFirstMatch(const std::vector<PlaylistSwitcherRow>& rows);

[[nodiscard]] std::uint32_t daysSinceEpoch(const QDateTime& moment);
// "Sun 8 Jun"
[[nodiscard]] std::optional<QString> serviceDateText(std::uint32_t day);
// "Today", "Last Tuesday", "In 3 weeks"
[[nodiscard]] QString whenText(std::uint32_t day, std::uint32_t today);

}  // namespace PlaylistSwitcher

}  // namespace qlm
