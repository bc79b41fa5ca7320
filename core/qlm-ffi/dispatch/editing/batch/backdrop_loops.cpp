#include "core/qlm-ffi/dispatch/editing/batch/backdrop_loops.h"

#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/edit/apply.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using WireMedia = pb::PlaylistItem::MediaItemRef;

void collect_media(WireItems& items, std::vector<pb::PlaylistItem*>& found) {
  for (pb::PlaylistItem& item : items) {
    if (item.has_media()) found.push_back(&item);
    if (item.has_group()) collect_media(*item.mutable_group()->mutable_items(), found);
  }
}

bool is_open_ended_backdrop(qlm_store::Db& db, const WireMedia& media) {
  if (media.end() != WireMedia::END_ACTION_UNSPECIFIED || media.layer() != pb::LAYER_KIND_BACKGROUND)
    return false;
  const CatalogueRows rows = catalogue_rows_in(db, {MediaId{media.media()}});
  return !rows.empty() && rows.begin()->second.item.kind == MediaKind::Video;
}

// Whether the item is one of those held before, each of which accounts for one item only.
bool claim(std::vector<MediaItemAt>& held, const pb::PlaylistItem& wire) {
  try {
    const PlaylistItem item = qlm_proto::from_wire(wire);
    const auto found =
        std::ranges::find_if(held, [&](const MediaItemAt& old) { return old.item->kind == item.kind; });
    if (found == held.end()) return false;
    held.erase(found);
    return true;
  } catch (const qlm_proto::ConversionError&) {
    return false;
  }
}

}  // namespace

void loop_new_backdrops(qlm_store::Db& db, const Document& playlist, WireItems& items) {
  std::vector<pb::PlaylistItem*> media;
  collect_media(items, media);
  std::vector<MediaItemAt> held = media_items(playlist);

  // An item that states its end claims its twin first, so that it is the other copy that is new.
  std::vector<pb::PlaylistItem*> candidates;
  for (pb::PlaylistItem* item : media) {
    if (is_open_ended_backdrop(db, item->media())) {
      candidates.push_back(item);
    } else {
      claim(held, *item);
    }
  }
  for (pb::PlaylistItem* item : candidates) {
    if (!claim(held, *item)) item->mutable_media()->set_end(WireMedia::END_ACTION_LOOP);
  }
}

}  // namespace qlm_ffi
