// The context menu of songs, shows and media files. It decides nothing: its owner says what a chosen
// row does. Part of the dock. Main thread only.
#pragma once

#include "app/kit/popups/menu.h"
#include "models/library/library_item_menu.h"

namespace qlm {

struct LibraryItemContextMenu {
  // Of the open playlist, if one is open.
  std::function<std::optional<QString>()> playlistName;
  std::function<void(LibraryItemAction, const TrashTarget&, const QString& name)> perform;

  [[nodiscard]] ui::MenuItems items(const TrashTarget& target, const QString& name) const;
};

}  // namespace qlm
