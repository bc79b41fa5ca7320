// What the service list leaves to the window around it. A hook that is not set does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace qlm {

struct LibraryDragItem;
struct ServiceDropPosition;

struct ServiceListHooks {
  // The operator, not the model, has brought the selection down to one item, or to none.
  std::function<void(int row)> onRowSelected;
  std::function<void()> onSelectionCleared;
  std::function<void(const LibraryDragItem&, const ServiceDropPosition&)> onLibraryItemDropped;
  // An undo that goes ahead of the playlist's own, such as the trashing whose toast still shows. Answers
  // whether it took the key.
  std::function<bool()> undoFirst;

  // The add menu.
  std::function<void()> onFindPassage;
  std::function<std::optional<std::uint64_t>()> createBlankShow;
  std::function<void(std::uint64_t song)> onOpenSong;
  std::function<void(std::uint64_t show)> onOpenShow;
};

}  // namespace qlm
