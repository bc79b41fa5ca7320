/*
 * Publishes resolved playlists as events and remembers the last one of each, so that unchanged
 * results send nothing and later edits can find the playlists they affect. Resolving gives a
 * domain playlist, which is converted to its wire form and passed to Resolutions::publish for
 * comparison and numbering. The functions called after a write publish first and then hand the
 * playlist to its runners. The table of last resolutions is shared between threads and guarded by
 * its own lock.
 */
#include "core/qlm-ffi/dispatch/live/resolutions.h"

#include <fmt/format.h>

#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-ffi/dispatch/live/handover.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/resolver.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-proto/canonical.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/events.h"
#include "core/qlm-store/jobs/job_runner.h"

namespace qlm_ffi {
namespace {

using qlm_domain::PlaylistId;
using qlm_store::DocKind;
using qlm_store::DocumentKey;

bool names(const pb::PlaylistItem& item, DocumentKey document) {
  switch (document.kind) {
    // An item of another kind reads as an empty message with id 0, so no test of the item's kind
    // is needed for a document whose id is not 0.
    case DocKind::Song: return item.song().song() == document.id;
    case DocKind::Show: return item.show().show() == document.id;
    case DocKind::Passage: return item.passage().passage() == document.id;
    default: return false;
  }
}

pb::ResolvedPlaylist resolve_and_publish(LiveDispatcher& core, const LibraryView& view, PlaylistId playlist) {
  const auto resolved = view.resolver.resolve_loaded(*view.resolver.playlist(playlist));
  return core.live().resolutions.publish(qlm_proto::to_wire(resolved), *core.events());
}

// The bytes that tell one resolution from another. Both sides come from the conversion, so neither
// holds unknown fields.
std::string fingerprint(pb::ResolvedPlaylist& resolved) {
  const std::uint64_t revision = resolved.revision();
  // The revision is left out of the bytes, or two equal resolutions with different numbers would
  // look changed. It is put back before returning.
  resolved.clear_revision();
  std::string bytes = qlm_proto::canonical_bytes(resolved);
  resolved.set_revision(revision);
  return bytes;
}

void republish_each(LiveDispatcher& core, std::span<const PlaylistId> playlists) {
  if (playlists.empty()) return;
  // One view serves the whole list, so the playlists are all resolved through the same resolver.
  const LibraryView view(core);
  for (const PlaylistId playlist : playlists) republish(core, view, playlist);
}

// Asking for a playlist also publishes it: the answer carries a proper revision, and the playlist
// is followed from then on when its documents change. A failure here reaches the caller instead of
// being logged.
pb::GetResolvedPlaylistResponse get_resolved_playlist(LiveDispatcher& core,
                                                      const pb::GetResolvedPlaylistRequest& request) {
  const auto playlist = named_id<PlaylistId>(request.playlist());
  pb::GetResolvedPlaylistResponse answer;
  *answer.mutable_resolved() = resolve_and_publish(core, LibraryView(core), playlist);
  return answer;
}

}  // namespace

pb::ResolvedPlaylist Resolutions::publish(pb::ResolvedPlaylist resolved, EventPublisher& events) {
  const auto by_playlist = by_playlist_.lock();
  Resolution& entry = (*by_playlist)[PlaylistId{resolved.playlist()}];
  std::string bytes = fingerprint(resolved);
  resolved.set_revision(entry.revision);
  // With revision 3 published, equal bytes return the playlist numbered 3 and send no event, while
  // different bytes become revision 4 and are sent.
  if (entry.last && bytes == entry.last_bytes) return resolved;

  resolved.set_revision(++entry.revision);
  entry.last = resolved;
  entry.last_bytes = std::move(bytes);
  // Under the lock, so that one playlist's events leave in the order of their revisions.
  pb::Event event;
  *event.mutable_playlist_resolved()->mutable_resolved() = resolved;
  events.publish_event(std::move(event));
  return resolved;
}

void Resolutions::forget(PlaylistId playlist) {
  const auto by_playlist = by_playlist_.lock();
  if (const auto found = by_playlist->find(playlist); found != by_playlist->end()) {
    // The entry itself stays, and so does its revision. A playlist forgotten at revision 4 is
    // published next as 5, even if its content is what it was before.
    found->second.last.reset();
    found->second.last_bytes.clear();
  }
}

std::vector<PlaylistId> Resolutions::published() const {
  const auto by_playlist = by_playlist_.lock();
  std::vector<PlaylistId> playlists;
  for (const auto& [playlist, entry] : *by_playlist) {
    // A forgotten playlist keeps its entry but has no last resolution, so it is left out until it
    // is published again.
    if (entry.last) playlists.push_back(playlist);
  }
  return playlists;
}

std::vector<PlaylistId> Resolutions::naming(DocumentKey document) const {
  return with_item([&](const pb::ResolvedItem& item) { return names(item.source(), document); });
}

std::vector<PlaylistId> Resolutions::missing(std::span<const std::uint64_t> media) const {
  return with_item([&](const pb::ResolvedItem& item) {
    // Both tests are needed: the media must be one of those given, and the item must have been
    // resolved as missing. Playlists that already show the media are not resolved again.
    return item.title() == qlm_store::missing_media_title &&
           std::ranges::find(media, item.source().media().media()) != media.end();
  });
}

std::vector<PlaylistId> Resolutions::with_item(
    const std::function<bool(const pb::ResolvedItem&)>& matches) const {
  const auto by_playlist = by_playlist_.lock();
  std::vector<PlaylistId> playlists;
  for (const auto& [playlist, entry] : *by_playlist) {
    // The test runs under the lock, so it must not call back into this object.
    if (entry.last && std::ranges::any_of(entry.last->items(), matches)) playlists.push_back(playlist);
  }
  return playlists;
}

void republish(LiveDispatcher& core, const LibraryView& view, PlaylistId playlist) {
  try {
    // Errors end here, so one playlist that does not resolve does not stop the others in
    // republish_each.
    resolve_and_publish(core, view, playlist);
  } catch (const qlm_base::Error& error) {
    forget_unresolved(core, playlist, error);
  }
}

void republish_resolved(LiveDispatcher& core, const qlm_domain::ResolvedPlaylist& resolved) {
  try {
    core.live().resolutions.publish(qlm_proto::to_wire(resolved), *core.events());
  } catch (const qlm_base::Error& error) {
    forget_unresolved(core, resolved.playlist, error);
  }
}

void forget_unresolved(LiveDispatcher& core, PlaylistId playlist, const qlm_base::Error& error) {
  core.live().resolutions.forget(playlist);
  core.log().warn(
      "playlist",
      fmt::format("playlist {} was saved but did not resolve, so no PlaylistResolved was published: {}",
                  playlist, error.what()));
}

void republish_written(LiveDispatcher& core, PlaylistId playlist) {
  // The view is a temporary that is gone after this statement, before follow_live takes the
  // handover lock and opens its own.
  republish(core, LibraryView(core), playlist);
  follow_live(core, playlist);
}

void republish_naming(LiveDispatcher& core, DocumentKey document) { follow_edit(core, document); }

void announce_playlists_written(LiveDispatcher& core, std::span<const PlaylistId> playlists) {
  if (playlists.empty()) return;
  // The change is announced before anything is resolved, so listeners hear of the written
  // playlists even if one of them then fails to resolve.
  core.store_events()->library_changed(qlm_store::LibraryKind::Playlist, playlist_ids(playlists));
  republish_each(core, playlists);
  for (const PlaylistId playlist : playlists) follow_live(core, playlist);
}

void republish_missing(LiveDispatcher& core, std::span<const std::uint64_t> media) {
  for (const PlaylistId playlist : core.live().resolutions.missing(media)) {
    // Each playlist gets its own job, so the caller does not wait for the resolving. The job
    // copies the id but refers to the dispatcher, which must outlive it.
    core.io_pool().submit("resolve-playlist", qlm_store::Priority::High,
                          [&core, playlist](qlm_store::JobCtx&) { republish_written(core, playlist); });
  }
}

void resolve_again_everywhere(LiveDispatcher& core) {
  // Published and held playlists are separate lists: a playlist in both is resolved once for its
  // event and again for its runners.
  republish_each(core, core.live().resolutions.published());
  follow_live_everywhere(core);
}

void add_resolution_routes(Router& router) { router.add(get_resolved_playlist); }

}  // namespace qlm_ffi
