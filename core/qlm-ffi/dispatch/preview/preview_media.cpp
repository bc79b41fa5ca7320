/*
 * Finds the media that previews draw: an item's kind, a still picture to stand for a clip, and the
 * decoded resource itself. clip_posters gathers the stills first, and preview_resource then
 * consults that map before it turns to the library.
 */
#include "core/qlm-ffi/dispatch/preview/preview_media.h"

#include "core/qlm-ffi/adapters/resolve_media.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-live/layout/graphics.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/media/media_files.h"

namespace qlm_ffi {
namespace {

using qlm_domain::MediaId;
using qlm_domain::MediaItem;

std::optional<MediaItem> listed(LiveDispatcher& core, MediaId media) {
  try {
    return qlm_store::media::get_listed(*core.db(), media).item;
  } catch (const qlm_base::Error&) {
    return std::nullopt;
  }
}

// The library may give a path for a thumbnail that is not on disk, so the file itself is checked.
// Taking an error code keeps an unreadable path from throwing; it counts as missing.
std::optional<std::filesystem::path> thumbnail_of(LiveDispatcher& core, MediaId clip) {
  const auto item = listed(core, clip);
  const auto file = item ? qlm_store::media::thumbnail_of(core.library(), *item) : std::nullopt;
  std::error_code unreadable;
  return file && is_regular_file(*file, unreadable) ? file : std::nullopt;
}

// A failure to make the thumbnail is passed over, and the second look at the disk decides the
// result.
std::optional<std::filesystem::path> thumbnail_made_now(LiveDispatcher& core, MediaId clip) {
  qlm_store::media::passing_over_failure([&] { core.media().upkeep.thumbnail_now(clip); });
  return thumbnail_of(core, clip);
}

}  // namespace

std::optional<qlm_domain::MediaKind> media_kind_of(LiveDispatcher& core, MediaId media) {
  return listed(core, media).transform([](const MediaItem& item) { return item.kind; });
}

// Entries are keyed by `poster_id(clip)`, not by the clip's own id, so lookups must convert the
// same way. A clip without a thumbnail has no entry.
Posters clip_posters(LiveDispatcher& core, const std::set<MediaId>& clips) {
  Posters posters;
  for (const MediaId clip : clips) {
    const auto file = thumbnail_of(core, clip).or_else([&] { return thumbnail_made_now(core, clip); });
    if (file) posters.emplace(qlm_live::poster_id(clip), *file);
  }
  return posters;
}

// A poster that fails to decode gives nothing; resolve_media is not tried in its place.
std::optional<qlm_live::MediaResource> preview_resource(LiveDispatcher& core,
                                                        const qlm_live::MediaDemand& demand,
                                                        const Posters& posters) {
  try {
    const auto poster = posters.find(demand.media);
    return poster != posters.end() ? decoded_picture(demand.media, poster->second)
                                   : resolve_media(core, demand);
  } catch (const qlm_base::Error&) {
    return std::nullopt;
  }
}

}  // namespace qlm_ffi
