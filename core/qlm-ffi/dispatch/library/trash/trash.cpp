// The trash never holds what a playlist names. Trashing and restoring can both rewrite several
// playlists and nothing is rolled back, so whatever one of them did before a failure is still
// announced and remembered, and sending the request again finishes the work.

#include "core/qlm-base/overloaded.h"
#include "core/qlm-base/saturating.h"
#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/library/media_users.h"
#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/trash/trash_places.h"
#include "core/qlm-ffi/dispatch/live/services.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/open/save_edited.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;

std::uint64_t id_of(const TrashKey& target) {
  return std::visit([](auto id) { return id.value; }, target);
}

// Nothing for a media item.
std::optional<DocumentKey> document_of(const TrashKey& target) {
  return qlm_base::match(
      target, [](MediaId) { return std::optional<DocumentKey>(); },
      [](auto id) { return std::optional(key_of(id)); });
}

// An absent document is passed as null, so that it stays distinct from a document reference that
// is present but empty.
TrashKey target_of(const auto& request, std::string_view request_name) {
  return trash_target(request.has_document() ? &request.document() : nullptr, request.media(), request_name);
}

// Reading a protobuf message field that is not set gives a default message with id 0. A song item
// with id 7 therefore reads as media 0 here and is not mistaken for media 7.
bool names(const TrashKey& target, const pb::PlaylistItem& item) {
  const std::uint64_t named = qlm_base::match(
      target, [&](SongId) { return item.song().song(); }, [&](ShowId) { return item.show().show(); },
      [&](PassageId) { return item.passage().passage(); }, [&](MediaId) { return item.media().media(); });
  return named == id_of(target);
}

// Media is looked for in each layer of the engine's current scene, so it counts wherever a layer
// shows it. The other kinds are asked of the on_air record by their id.
bool is_on_air(LiveDispatcher& core, const TrashKey& target) {
  return qlm_base::match(
      target,
      [&](MediaId id) {
        const auto scene = core.live().engine.snapshot()->load_full();
        return std::ranges::any_of(scene->layers, [&](const auto& layer) { return layer.shows(id); });
      },
      [&](auto id) { return core.live().on_air->shows(id); });
}

CommandError trash_on_air(std::span<const PlaylistId> holders) {
  return CommandError::busy("It's on screen now.")
      .with_code("trash.on_air")
      .with_references(playlist_ids(holders));
}

CommandError not_in_library(const TrashKey& target) {
  return std::visit([](auto id) { return no_such(id); }, target);
}

CommandError not_in_trash(const TrashKey& target) {
  const auto document = document_of(target);
  return CommandError::not_found(
      fmt::format("{} {} in the trash", document ? info_of(document->kind).name : "Media", id_of(target)));
}

CommandError already_held(const TrashKey& target) {
  const auto document = document_of(target);
  const std::string what = document ? fmt::format("{} {}", info_of(document->kind).name, document->id)
                                    : fmt::format("media {} or its file", id_of(target));
  return CommandError::invalid_arg(fmt::format(
      "RestoreDocument: the library already holds {}; the trashed one is left in the trash", what));
}

// One move into or out of the trash, and what it has done so far.
class TrashMove {
 public:
  TrashMove(LiveDispatcher& core, TrashKey target) : core_(core), library_(core.library()), target_(target) {}

  // The refusals come in a fixed order: on air, used by other documents, held by playlists. The
  // flag lifts only the last of them. Playlists are rewritten before the target moves, so a
  // failure in between leaves the target in the library with some entries already taken out, which
  // conclude then remembers.
  void into_trash(bool remove_from_playlists) {
    // Asked before the open documents and the database are taken, but thrown only once the holders
    // are known, because the refusal lists them.
    const bool on_air = is_on_air(core_, target_);
    const auto open = core_.open_docs();
    const auto db = core_.db();
    const Unsaved unsaved = open->unsaved();
    const auto holders = playlists::referencing(library_, *db, unsaved, target_);
    if (on_air) throw trash_on_air(holders);
    refuse_if_used(*db, unsaved);
    if (!holders.empty() && !remove_from_playlists) {
      throw CommandError::busy(fmt::format("In {} — remove it there first", playlist_names(*db, holders)))
          .with_references(playlist_ids(holders));
    }

    const auto document = document_of(target_);
    // Pending edits are saved first, so that the file that moves to the trash has them.
    if (document) save_unsaved(library_, *db, *open, *document);
    // With holders, a missing target must be refused before any playlist is rewritten for it.
    // Without holders, the move below finds out by itself and throws the same error.
    if (!holders.empty() && !library_holds(library_, *db, target_)) throw not_in_library(target_);

    // After an interrupted attempt the earlier entries are carried on. If the first try emptied
    // playlist 3 and failed on playlist 5, the retry finds only 5 as a holder, starts with the
    // entries of 3 and adds those of 5. Otherwise it starts from nothing, and whatever an older
    // trashing left behind is replaced in conclude.
    pending_ = core_.trash_removals().was_interrupted(target_) ? take_remembered() : Removals();
    for (const PlaylistId playlist : holders) take_out_of(*open, *db, playlist);
    if (!move_to_trash(library_, *db, target_)) throw not_in_library(target_);
    moved_ = true;
    if (document) discard_copy(core_, *open, *document);
  }

  // Moves the target back first and only then refills the playlists, so that no playlist names
  // something that is still in the trash. With undo set, a target that is already back is accepted
  // if an earlier attempt was interrupted.
  void out_of_trash(bool undo) {
    const auto open = core_.open_docs();
    const auto db = core_.db();
    const RestoreOutcome outcome = move_from_trash(library_, *db, target_);
    // Set before the throws below, since conclude reads it on the failure path too. An occupied
    // place leaves it false, so the remembered entries stay for a later try.
    moved_ = outcome == RestoreOutcome::Restored;
    if (outcome == RestoreOutcome::Occupied) throw already_held(target_);
    if (!moved_ && !(undo && can_be_finished(*db))) throw not_in_trash(target_);

    // Taken in both cases: a plain restore drops the entries, so a later undo cannot put them
    // back.
    pending_ = take_remembered();
    if (!undo) pending_.clear();
    while (!pending_.empty()) {
      const PlaylistRemoval& next = pending_.front();
      // The result is ignored on purpose of the loop: a playlist that is gone has nowhere to put
      // its entries, and they are dropped.
      edit_playlist_file(*open, *db, next.playlist, [&](WireItems& items) { put_back(items, next.entries); });
      // Erased only after the playlist was written. If the edit throws, this removal and those
      // after it are still pending and are remembered for the retry.
      pending_.erase(pending_.begin());
    }
  }

  // Runs one of the two above, and answers the ids that it touched.
  template <typename Answer>
  Answer run(void (TrashMove::*direction)(bool), bool flag) {
    // The handles on the open documents and the database are locals of the direction, so they are
    // released before conclude runs, on success and on failure alike.
    try {
      (this->*direction)(flag);
    } catch (...) {
      conclude(true);
      throw;
    }
    conclude(false);

    Answer answer;
    answer.add_touched_ids(id_of(target_));
    // Only the playlists written by this call are answered; a retry does not repeat those of the
    // attempt before it.
    for (const PlaylistId playlist : rewritten_) answer.add_touched_ids(playlist.value);
    return answer;
  }

 private:
  using Removals = std::vector<PlaylistRemoval>;

  Removals take_remembered() { return core_.trash_removals().take(target_).removals; }

  // No flag lifts this: the item would leave a hole in a slide or a theme.
  void refuse_if_used(Db& db, const Unsaved& unsaved) const {
    // For the other kinds the pointer is null, the list of users stays empty and nothing is
    // refused.
    const auto* media = std::get_if<MediaId>(&target_);
    const auto users = media ? media_users(library_, db, unsaved, *media) : std::vector<std::string>();
    if (users.empty()) return;
    throw CommandError::busy(fmt::format("Used in {} — take it out there first", qlm_base::join(users, ", ")))
        .with_code("trash.in_use");
  }

  // Tells a half-finished restore from a target that was never in the trash: both the mark of the
  // interruption and the presence in the library are needed.
  bool can_be_finished(Db& db) const {
    return core_.trash_removals().was_interrupted(target_) && library_holds(library_, db, target_);
  }

  void take_out_of(OpenDocuments& open, Db& db, PlaylistId playlist) {
    std::vector<RemovedItem> entries;
    const bool exists = edit_playlist_file(open, db, playlist, [&](WireItems& items) {
      entries = take_out_naming(items, std::bind_front(names, target_));
    });
    // Recorded after the edit has returned. If the write throws, the playlist is not listed as
    // emptied, and a retry finds it again among the holders.
    if (exists) pending_.push_back({playlist, std::move(entries)});
  }

  // Edits on top of any unsaved edits, which it saves first. False when the playlist is gone.
  bool edit_playlist_file(OpenDocuments& open, Db& db, PlaylistId id,
                          const std::function<void(WireItems&)>& edit) {
    save_unsaved(library_, db, open, key_of(id));
    const auto stored = find_stored<pb::PlaylistDocument>(library_, db, id);
    if (!stored) return false;
    pb::Playlist playlist = upgraded(payload_of(*stored, id));
    edit(*playlist.mutable_items());
    // The unknown part of the stored document is written back along with the edited payload, so
    // the rewrite does not lose it.
    Playlists::upsert(library_.root(), db,
                      stamped<pb::PlaylistDocument>(std::move(playlist), stored->unknown));
    // The open copy predates this edit, so it is dropped once the file is written.
    discard_copy(core_, open, key_of(id));
    rewritten_.push_back(id);
    return true;
  }

  // Runs once per request. A refusal before any change has moved nothing and has nothing pending,
  // so it leaves earlier memory untouched. A finished move with no entries calls remember with an
  // empty list, which erases what was kept for the target.
  void conclude(bool interrupted) {
    if (moved_ || !pending_.empty())
      core_.trash_removals().remember(target_, {std::move(pending_), interrupted});
    if (moved_) {
      const auto document = document_of(target_);
      const std::array ids{id_of(target_)};
      core_.store_events()->library_changed(
          document ? info_of(document->kind).library_kind : LibraryKind::Media, ids);
    }
    announce_playlists_written(core_, rewritten_);
  }

  LiveDispatcher& core_;
  const Library& library_;
  const TrashKey target_;
  bool moved_ = false;
  std::vector<PlaylistId> rewritten_;
  // The entries that are out of their playlists.
  Removals pending_;
};

pb::TrashDocumentResponse trash_document(LiveDispatcher& core, const pb::TrashDocumentRequest& request) {
  return TrashMove(core, target_of(request, "TrashDocument"))
      .run<pb::TrashDocumentResponse>(&TrashMove::into_trash, request.remove_from_playlists());
}

pb::RestoreDocumentResponse restore_document(LiveDispatcher& core,
                                             const pb::RestoreDocumentRequest& request) {
  return TrashMove(core, target_of(request, "RestoreDocument"))
      .run<pb::RestoreDocumentResponse>(&TrashMove::out_of_trash, request.undo_trash());
}

pb::ListTrashResponse list_trash(LiveDispatcher& core, const pb::ListTrashRequest&) {
  return trash_contents(core);
}

pb::DeletePermanentlyResponse delete_permanently(LiveDispatcher& core,
                                                 const pb::DeletePermanentlyRequest& request) {
  const TrashKey target = target_of(request, "DeletePermanently");
  if (!delete_from_trash(core.library(), target)) throw not_in_trash(target);
  // Forgotten only after the deletion succeeded; a failed one keeps the entries for an undo.
  core.trash_removals().take(target);
  pb::DeletePermanentlyResponse answer;
  answer.add_touched_ids(id_of(target));
  return answer;
}

pb::EmptyTrashResponse empty_trash(LiveDispatcher& core, const pb::EmptyTrashRequest&) {
  pb::EmptyTrashResponse answer;
  // The count is 64 bits wide and the field 32, so a larger count is answered as 4294967295
  // instead of wrapping round.
  answer.set_deleted(qlm_base::saturating_cast<std::uint32_t>(delete_all_trashed(core.library())));
  core.trash_removals().clear();
  return answer;
}

}  // namespace

void add_trash_routes(Router& router) {
  router.add(trash_document);
  router.add(restore_document);
  router.add(list_trash);
  router.add(delete_permanently);
  router.add(empty_trash);
}

}  // namespace qlm_ffi
