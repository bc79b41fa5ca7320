// The dock's media deck: filter chips, a notice, and a grid of tiles that scrub, drag into the service
// list and fire on a double click. The dock feeds its search text to the model. Main thread only.
#pragma once

#include <QStringList>

#include "app/kit/view/view.h"

namespace qlm {

class LiveModel;
class MediaDeckModel;
class MediaThumbnailLoader;
struct MediaRow;

// What the deck asks of the dock that shows it. Any of these may be left out.
struct MediaDeckHost {
  // A click. The tile is already selected.
  std::function<void(const MediaRow&)> pickMedia;
  // A double click. Unless this takes it, by answering true, the file is fired to air.
  std::function<bool(const MediaRow&)> commitMedia;
  // Whether the grid ends with the import tile, and a click or a drop on that tile.
  ui::Value<bool> canImport;
  ui::Action chooseFiles;
  std::function<void(const QStringList& paths)> importFiles;
  // Whether the service list holds the file.
  std::function<bool(std::uint64_t media)> isInService;
  std::function<ui::MenuItems(const MediaRow&)> contextMenu;
};

// `selectedMedia` is the dock's, 0 for none, and must outlive the view like the models.
ui::View mediaDeck(MediaDeckModel& deck, MediaThumbnailLoader& thumbnails, const LiveModel& live,
                   Published<std::uint64_t>& selectedMedia, MediaDeckHost host);

}  // namespace qlm
