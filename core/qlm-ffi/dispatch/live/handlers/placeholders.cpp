// Filling a slot that a template left open in a playlist.
#include "core/qlm-ffi/dispatch/item_places.h"
#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-ffi/dispatch/live/resolutions.h"
#include "core/qlm-ffi/dispatch/live/routes.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using Wrapper = pb::PlaylistDocument;

// Put into the refusals below, so that they say which request was turned down.
constexpr std::string_view request_name = "ResolvePlaceholder";

pb::Playlist with_placeholder_filled(qlm_store::Db& db, pb::Playlist playlist,
                                     const pb::ResolvePlaceholderRequest& request) {
  const PlaylistItem replacement =
      convert(request.replacement(), fmt::format("{}: replacement", request_name));
  // The check takes a list of items, so the single replacement is passed as a span of one.
  if (const auto header = first_header({&replacement, 1})) {
    throw header_refusal(request_name, "replacement " + *header);
  }

  // This copy has to be made before `place` changes the playlist below. It is the "before" side of
  // the media check, and it gives the item count for the refusal.
  const Playlist before = convert(playlist, "this playlist is not one this build can edit");
  // `place` writes into the playlist's own items and returns false when the index finds no item.
  // Index 12 in a playlist of 5 gives "item 12: this playlist has 5 items".
  if (!place(*playlist.mutable_items(), request.item_index(), request.replacement())) {
    throw CommandError::not_found(
        fmt::format("item {}: this playlist has {} items", request.item_index(), before.flatten().size()));
  }
  media_items_hold(db, before, qlm_proto::from_wire(playlist), request_name);
  // Only the replacement is passed, so a missing reference elsewhere in the playlist is not looked
  // for here.
  refuse_missing_references(db, {&replacement, 1});
  return playlist;
}

// The playlist is filled as the operator sees it, and written with any edits that were still unsaved.
// Left open, their copy would be autosaved over the result.
void fill_and_write(LiveDispatcher& core, PlaylistId id, const pb::ResolvePlaceholderRequest& request) {
  const auto open = core.open_docs();
  const auto db = core.db();
  // The stored document is read even when there is an unsaved copy, because its `unknown` part is
  // carried into the new write.
  const auto stored = qlm_store::Docs<Wrapper>::get(core.library().root(), *db, id);
  const auto edited = open->unsaved().get<Playlist>(id);
  pb::Playlist shown = edited ? qlm_proto::to_wire(*edited) : upgraded(payload_of(stored, id));

  // The playlist is filled while the arguments are evaluated, so a refusal there throws before
  // `upsert` runs.
  qlm_store::Docs<Wrapper>::upsert(
      core.library().root(), *db,
      qlm_store::stamped<Wrapper>(with_placeholder_filled(*db, std::move(shown), request), stored.unknown));
  // The unsaved copy is dropped only after the write. If the write throws, the operator's edits
  // are still there.
  discard_copy(core, *open, key_for<Wrapper>(id));
  // Without unsaved edits there is no change of save state to report.
  if (edited) {
    core.store_events()->save_state_changed(qlm_store::DocKind::Playlist, id.value,
                                            qlm_store::SaveState::Saved, {});
  }
}

pb::ResolvePlaceholderResponse resolve_placeholder(LiveDispatcher& core,
                                                   const pb::ResolvePlaceholderRequest& request) {
  const auto id = named_id<PlaylistId>(request.playlist());
  if (!request.has_replacement())
    throw CommandError::invalid_arg("ResolvePlaceholder carries no replacement item");
  fill_and_write(core, id, request);
  // `fill_and_write` has returned by now, so its `open` and `db` are gone before the others are
  // told, and the playlist they are told of is already written.
  announce_playlists_written(core, {&id, 1});
  return touching<pb::ResolvePlaceholderResponse>(id);
}

}  // namespace

void add_placeholder_routes(Router& router) { router.add(resolve_placeholder); }

}  // namespace qlm_ffi
