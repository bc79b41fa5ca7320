/*
 * Serves reading, listing, writing, deleting and reordering of playlists. Reads send the wire
 * document on without converting it to a domain playlist. Changes also have to respect the live
 * side: deletion asks it first whether the playlist is held and afterwards drops its resolution,
 * and reordering republishes the playlist once it is written. Upserts hand the whole document to
 * write_playlist and answer with the id it returns.
 */
#include "core/qlm-ffi/dispatch/item_places.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/writers.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/dispatch/live/services.h"

namespace qlm_ffi {
namespace {

using qlm_domain::PlaylistId;

pb::GetPlaylistResponse get_playlist(LiveDispatcher& core, const pb::GetPlaylistRequest& request) {
  const auto id = named_id<PlaylistId>(request.playlist());
  pb::GetPlaylistResponse answer;
  *answer.mutable_playlist() = as_shown<pb::PlaylistDocument>(core, id).payload;
  return answer;
}

pb::ListPlaylistsResponse list_playlists(LiveDispatcher& core, const pb::ListPlaylistsRequest&) {
  pb::ListPlaylistsResponse answer;
  // The temporary index handle lives until read_each returns, so it is held for the whole listing.
  // Failures go into the answer's own list beside the summaries.
  read_each<pb::PlaylistDocument>(core.library(), *core.db(), *answer.mutable_failures(),
                                  [&](PlaylistId id, const pb::Playlist& playlist) {
                                    auto& summary = *answer.add_playlists();
                                    summary.set_playlist(id.value);
                                    summary.set_name(playlist.name());
                                    summary.set_service_date(playlist.service_date());
                                  });
  return answer;
}

pb::UpsertPlaylistResponse upsert_playlist(LiveDispatcher& core, const pb::UpsertPlaylistRequest& request) {
  // An absent message would otherwise read as an empty playlist, because protobuf returns a
  // default instance for it.
  if (!request.has_playlist()) throw CommandError::invalid_arg("UpsertPlaylist carries no playlist");
  const PlaylistId id = write_playlist(core, request.playlist());
  auto answer = touching<pb::UpsertPlaylistResponse>(id);
  answer.set_playlist(id.value);
  return answer;
}

pb::DeletePlaylistResponse delete_playlist(LiveDispatcher& core, const pb::DeletePlaylistRequest& request) {
  const auto id = named_id<PlaylistId>(request.playlist());
  // Asked before anything is deleted, so a held playlist is refused with its file untouched. The
  // question goes to a copy of the live playlists.
  if (const auto held = core.live().playlists.copy().why_held(id)) throw CommandError::busy(*held);
  delete_document<pb::PlaylistDocument>(core, id);
  // Comes after the deletion, so a deletion that throws leaves the resolution in place for a
  // playlist that still exists.
  core.live().resolutions.forget(id);
  return touching<pb::DeletePlaylistResponse>(id);
}

pb::ReorderItemsResponse reorder_items(LiveDispatcher& core, const pb::ReorderItemsRequest& request) {
  const auto id = named_id<PlaylistId>(request.playlist());
  // The ordering was made against what the sender sees, so it would be judged wrongly against the file.
  refuse_if_unsaved(*core.open_docs(), qlm_store::key_of(id));
  // The new document is worked out inside the callback from what is stored at the time of writing.
  // An empty `stored` means there is nothing to reorder and ends as no such playlist.
  write_document<pb::PlaylistDocument>(core, id, [&](qlm_store::Db&, const auto& stored) {
    if (!stored) throw no_such(id);
    // Upgraded first, so that the ordering is applied to the items as they stand in the upgraded
    // form that will be written.
    pb::Playlist playlist = upgraded(payload_of(*stored, id));
    reorder(*playlist.mutable_items(), request);
    return playlist;
  });
  // Reached only when the write did not throw, so the live side is not given an order that failed
  // to be stored.
  republish_written(core, id);
  return touching<pb::ReorderItemsResponse>(id);
}

}  // namespace

void add_playlist_routes(Router& router) {
  router.add(get_playlist);
  router.add(list_playlists);
  router.add(upsert_playlist);
  router.add(delete_playlist);
  router.add(reorder_items);
}

}  // namespace qlm_ffi
