/*
 * Carries a change from an open copy to its subscribers and to the playlists that show the
 * document. An edit passes from `edit_document_checked` through `change_document` to
 * `change_open_copy`, which changes and announces it under the open documents' lock; the playlists
 * follow once that lock is released. Writes that bypass the open copy are announced through the
 * store events instead. Closing a copy publishes an empty undo state where there was history to
 * clear.
 */
#include "core/qlm-ffi/dispatch/documents.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-ffi/events/document_wire.h"
#include "core/qlm-ffi/events/event_publisher.h"
#include "core/qlm-store/open/autosave.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store;

void publish_undo_state(LiveDispatcher& core, DocumentKey key, const UndoState& state) {
  pb::Event event;
  name_document(*event.mutable_undo_state_changed(), key.kind, key.id);
  set_undo_state(*event.mutable_undo_state_changed(), state);
  core.events()->publish_event(std::move(event));
}

// Silent when no undo state was handed back or it was already empty, as a subscriber then has no
// history to clear.
void announce_closed(LiveDispatcher& core, DocumentKey key, const std::optional<UndoState>& dropped) {
  if (dropped && !dropped->is_empty()) publish_undo_state(core, key, {});
}

template <typename Wrapper>
edit::Document load(LiveDispatcher& core, std::uint64_t raw_id) {
  // The index lock taken in the next statement lasts until it ends, so upgrading and converting
  // run under it too. The caller must not hold the index already.
  const auto id = named_id<IdOf<Wrapper>>(raw_id);
  return convert(upgraded(stored_payload<Wrapper>(core.library(), *core.db(), id)),
                 fmt::format("this {} is not one this build can edit", kind_word(id)));
}

template <>
edit::Document load<pb::TransitionDocument>(LiveDispatcher&, std::uint64_t) {
  throw CommandError::invalid_arg(
      "a saved transition is written whole with UpsertTransition and is never opened for editing");
}

// The revision decides whether anything happened. If it goes from 7 to 8, the change is announced
// and {true, 8} returned; if it stays at 7, nothing is published and the answer is {false, 7}.
// When `change` throws, the announcement is skipped.
EditOutcome change_open_copy(LiveDispatcher& core, DocumentKey key, const DocumentChange& change) {
  const auto open = core.open_docs();
  OpenDocument& document = open_document(core, *open, key);
  const DocumentStatus before = document.status();
  change(document, open->now_ns());
  const bool changed = document.revision() != before.revision;
  if (changed) announce_mutation(core, key, before, document.status());
  return {changed, document.revision()};
}

// The change has landed and been announced. Refusing now would have the shell send it again, and it
// would land twice, so a copy that could not be brought up to date is only logged.
void follow_change(LiveDispatcher& core, DocumentKey key) {
  try {
    // An edited playlist is republished itself; for another kind, the playlists that name the
    // document are.
    if (key.kind == DocKind::Playlist) {
      republish_written(core, qlm_domain::PlaylistId{key.id});
    } else {
      republish_naming(core, key);
    }
  } catch (const std::exception& error) {
    core.log().warn("playlist", fmt::format("{} {} was changed, but the playlists that show it could not be "
                                            "brought up to date: {}",
                                            info_of(key.kind).noun, key.id, error.what()));
  }
}

}  // namespace

// Both values come from one hold of the lock, so no edit can slip in between them and the revision
// fits the content.
DocumentReading for_read(LiveDispatcher& core, DocumentKey key) {
  const auto open = core.open_docs();
  return {open->peek_dirty(key), open->read_revision(key)};
}

edit::Document load_document(LiveDispatcher& core, DocumentKey key) {
  return with_document_type(key.kind, [&]<typename Wrapper> { return load<Wrapper>(core, key.id); });
}

OpenDocument& open_document(LiveDispatcher& core, OpenDocuments& open, DocumentKey key) {
  // Eviction comes before the open, so it cannot close the copy whose reference is returned. That
  // reference is good only under the caller's lock.
  for (const DocumentKey evicted : open.evict_idle()) publish_undo_state(core, evicted, {});
  return open.open(key, [&] { return load_document(core, key); });
}

EditOutcome change_document(LiveDispatcher& core, DocumentKey key, const DocumentChange& change) {
  const EditOutcome outcome = change_open_copy(core, key, change);
  // The open documents' lock ended with `change_open_copy`, so the playlists can be brought up to
  // date without holding it.
  if (outcome.changed) follow_change(core, key);
  return outcome;
}

EditOutcome edit_document_checked(LiveDispatcher& core, DocumentKey key, const EditBuilder& build,
                                  const EditCheck& check) {
  return change_document(core, key, [&](OpenDocument& document, std::uint64_t now_ns) {
    document.apply(build(document.edited()), now_ns, check);
  });
}

void announce_mutation(LiveDispatcher& core, DocumentKey key, const DocumentStatus& before,
                       const DocumentStatus& after) {
  core.autosaver().nudge();
  // Told at the edit itself, without waiting for the autosave to write the file.
  if (key.kind == DocKind::Theme) core.live().stage_themes.note_edits({&key.id, 1});
  pb::Event event;
  name_document(*event.mutable_document_changed(), key.kind, key.id);
  event.mutable_document_changed()->set_revision(after.revision);
  core.events()->publish_event(std::move(event));

  // A new revision need not alter these. A further edit of a copy that is already unsaved, for
  // example, leaves the save state as it was and sends no event for it.
  if (after.undo != before.undo) publish_undo_state(core, key, after.undo);
  if (after.save_state != before.save_state) {
    core.store_events()->save_state_changed(key.kind, key.id, after.save_state, {});
  }
}

void announce_written(LiveDispatcher& core, DocumentKey key) {
  core.store_events()->library_changed(info_of(key.kind).library_kind, std::span(&key.id, 1));
}

void announce_written(LiveDispatcher& core, std::span<const DocumentKey> keys) {
  // A list searched from the front keeps the kinds in order of first appearance. Theme 4, playlist
  // 9, theme 5 gives themes {4, 5}, then playlists {9}: two announcements for three keys. No keys
  // give none.
  std::vector<std::pair<qlm_store::LibraryKind, std::vector<std::uint64_t>>> kinds;
  for (const DocumentKey& key : keys) {
    const auto kind = info_of(key.kind).library_kind;
    auto same = std::ranges::find(kinds, kind, &decltype(kinds)::value_type::first);
    // Inserting can move the list's storage, so `same` is taken afresh from the result.
    if (same == kinds.end()) same = kinds.insert(kinds.end(), {kind, {}});
    same->second.push_back(key.id);
  }
  for (const auto& [kind, ids] : kinds) core.store_events()->library_changed(kind, ids);
}

void follow_written(LiveDispatcher& core, DocumentKey key) {
  if (key.kind != DocKind::Playlist) follow_change(core, key);
}

void forget_clean_in(LiveDispatcher& core, OpenDocuments& open, DocumentKey key) {
  announce_closed(core, key, open.forget_if_clean(key));
}

void forget_clean(LiveDispatcher& core, LibraryKind kind, std::span<const std::uint64_t> ids) {
  const auto doc_kind =
      std::ranges::find(all_doc_kinds, kind, [](DocKind each) { return info_of(each).library_kind; });
  // A library kind that no document kind maps to has no open copies, so the lock is not taken.
  if (doc_kind == all_doc_kinds.end()) return;
  const auto open = core.open_docs();
  for (const std::uint64_t id : ids) forget_clean_in(core, *open, {*doc_kind, id});
}

void discard_copy(LiveDispatcher& core, OpenDocuments& open, DocumentKey key) {
  announce_closed(core, key, open.discard(key));
}

}  // namespace qlm_ffi
