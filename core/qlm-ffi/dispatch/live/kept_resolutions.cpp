/*
 * Resolves a playlist while reusing the items of its previous resolution that an edit cannot have
 * touched. The earlier result is looked up, dropped whole if anything shared by its items has
 * changed, and otherwise offered to the resolver with a test for each item. The new result is then
 * stored with everything needed to judge it next time. Reuse is tried only when the caller names
 * the edited document; other calls resolve in full but still refresh the store.
 */
#include "core/qlm-ffi/dispatch/live/kept_resolutions.h"

#include <algorithm>

#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/resolver.h"

namespace qlm_ffi {
namespace {

using qlm_domain::PlaylistItem;
using qlm_domain::ResolvedItem;
using qlm_domain::ResolvedPlaylist;
using qlm_store::DocumentKey;
using qlm_store::key_of;

// The song or show whose words an item shows.
std::optional<DocumentKey> document_of(const PlaylistItem& item) {
  // Passages give nothing here, so the callers that care about them test for them separately.
  if (const auto* song = item.as<qlm_domain::SongItem>()) return key_of(song->song);
  if (const auto* show = item.as<qlm_domain::ShowItem>()) return key_of(show->show);
  return std::nullopt;
}

// Whether an item reads nothing beyond its document, its themes, the settings and the catalogue.
bool may_be_kept(const PlaylistItem& item) {
  return item.as<qlm_domain::SongItem>() || item.as<qlm_domain::ShowItem>() ||
         item.as<qlm_domain::MediaItemRef>() || item.as<qlm_domain::HeaderItem>() ||
         item.as<qlm_domain::PlaceholderItem>();
}

bool names(const PlaylistItem& item, DocumentKey document) {
  if (const auto* passage = item.as<qlm_domain::PassageItem>()) return key_of(passage->passage) == document;
  return document_of(item) == document;
}

// Whether what the whole of a kept resolution rested on is as it was.
bool still_stands(const KeptResolutions::Kept& kept, const qlm_domain::Playlist& playlist,
                  const qlm_store::Floor& floor, ResolutionStamps stamps) {
  // One difference rejects the whole resolution: if theme_edits was 4 when it was made and is 5
  // now, no item is reused.
  return kept.stamps == stamps && kept.playlist_theme == playlist.theme && kept.floor_theme == floor.theme &&
         kept.defaults == floor.defaults;
}

}  // namespace

std::optional<KeptResolutions::Kept> KeptResolutions::find(qlm_domain::PlaylistId playlist) const {
  const auto kept = kept_.lock();
  const auto found =
      std::ranges::find(*kept, playlist, [](const Kept& each) { return each.resolved->playlist; });
  if (found == kept->end()) return std::nullopt;
  // A copy is returned, whose shared pointer keeps the resolution alive after the lock is
  // released, even if another thread pushes it out of the store.
  return *found;
}

void KeptResolutions::keep(Kept fresh) {
  const auto kept = kept_.lock();
  // The playlist's older entry goes first, so there is one entry for each playlist. A ninth
  // playlist then pushes out the one at the back, which costs only a full resolution at its next
  // edit.
  std::erase_if(*kept, [&](const Kept& each) { return each.resolved->playlist == fresh.resolved->playlist; });
  kept->insert(kept->begin(), std::move(fresh));
  if (kept->size() > most_kept) kept->pop_back();
}

ResolutionStamps stamps_now(LiveDispatcher& core) {
  return {.library_changes = core.library_changes(),
          .theme_edits = core.live().stage_themes.begin_handover().clock_at};
}

std::shared_ptr<const ResolvedPlaylist> resolve_and_keep(LiveDispatcher& core, const LibraryView& view,
                                                         const qlm_domain::Playlist& playlist,
                                                         ResolutionStamps stamps,
                                                         std::optional<DocumentKey> edited) {
  KeptResolutions& store = core.live().kept;
  const qlm_store::Floor floor = view.resolver.floor();
  std::optional<KeptResolutions::Kept> earlier;
  if (edited) earlier = store.find(playlist.id);
  if (earlier && !still_stands(*earlier, playlist, floor, stamps)) earlier.reset();

  const auto keep = [&](const ResolvedItem& item) {
    // Reading edited is sound here, because earlier is set only when edited was given.
    if (!earlier || !may_be_kept(item.source) || names(item.source, *edited)) return false;
    const std::optional<DocumentKey> document = document_of(item.source);
    // Media, headers and placeholders have no unsaved copy to compare, so they are reused at this
    // point.
    if (!document) return true;
    const auto copy = earlier->copies.find(*document);
    // The unsaved copy must be the one recorded last time. A null on both sides also matches: the
    // file was read then and no unsaved copy exists now.
    return copy != earlier->copies.end() && copy->second == view.unsaved.get(*document);
  };
  // Both sides name a value, so that neither is copied.
  const ResolvedPlaylist none;
  auto resolved = std::make_shared<const ResolvedPlaylist>(
      view.resolver.resolve_loaded(playlist, floor, earlier ? *earlier->resolved : none, keep));

  KeptResolutions::Kept fresh{.resolved = resolved,
                              .stamps = stamps,
                              .playlist_theme = playlist.theme,
                              .floor_theme = floor.theme,
                              .defaults = floor.defaults};
  // Reused items are recorded too, or the next edit would find no copy for them and resolve them
  // again. A song that appears twice is entered once.
  for (const ResolvedItem& item : resolved->items) {
    if (const auto document = document_of(item.source))
      fresh.copies.emplace(*document, view.unsaved.get(*document));
  }
  store.keep(std::move(fresh));
  return resolved;
}

}  // namespace qlm_ffi
