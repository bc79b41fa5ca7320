/*
 * Turns a dragged library item into the playlist item that a drop inserts.
 */
#include "models/service/library_drag_item.h"

#include <utility>

#include "models/live/editing/service_list_editing.h"

namespace qlm {

pb::PlaylistItem LibraryDragItem::playlistItem() const {
  switch (kind) {
    case Kind::song: return ServiceListEditing::song(id);
    case Kind::scripture: return ServiceListEditing::scripture(reference);
    case Kind::media: return ServiceListEditing::media(id);
    case Kind::show: return ServiceListEditing::show(id);
  }
  // A new kind needs its own case above; reaching this is undefined behaviour.
  std::unreachable();
}

}  // namespace qlm
