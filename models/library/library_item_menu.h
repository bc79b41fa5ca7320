// The rows of the context menu of a song, show, passage or media file. Pure; any thread.
#pragma once

#include "models/library/trash/trash_values.h"

namespace qlm {

enum class LibraryItemAction : std::uint8_t { open, addToPlaylist, duplicate, rename, showInFinder, moveToTrash };

struct LibraryItemMenuRow {
  LibraryItemAction action{};
  QString title;
  bool ruleAbove = false;

  [[nodiscard]] bool isDestructive() const { return action == LibraryItemAction::moveToTrash; }
  bool operator==(const LibraryItemMenuRow&) const = default;
};

namespace LibraryItemMenu {

// A longer name is cut short in the row that adds to it.
inline constexpr int playlistNameLimit = 32;

// `playlist` is the name of the open one, if one is open.
[[nodiscard]] std::vector<LibraryItemMenuRow> rows(const TrashTarget& target,
                                                   const std::optional<QString>& playlist);
[[nodiscard]] QString addTo(const QString& playlist);

}  // namespace LibraryItemMenu
}  // namespace qlm
