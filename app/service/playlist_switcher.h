// The popover that opens another playlist: a search field over the playlists, recent ones first,
// and under them what can be done to the open one. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/kit/popups/menu.h"
#include "app/kit/view/view.h"

namespace qlm {

class PlaylistCatalogue;

struct PlaylistSwitcherOptions {
  int width = 280;
  // Rows of buttons.
  std::vector<ui::MenuItems> acts;
  std::function<void(std::uint64_t playlist)> onPicked;
  // Called before a pick or an act runs.
  ui::Action close;
};

ui::View playlistSwitcher(const PlaylistCatalogue& catalogue, const PlaylistSwitcherOptions& options);

}  // namespace qlm
