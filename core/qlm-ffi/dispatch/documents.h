// Reading and editing a document's open copy, and telling subscribers what became of it. Any thread.
// A function that is handed the open documents runs under their lock; the others take it themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-store/open/open_documents.h"

namespace qlm_ffi {

struct DocumentReading {
  // Null when the file is up to date.
  qlm_store::edit::SharedDocument unsaved;
  std::uint64_t revision = 0;
};

[[nodiscard]] DocumentReading for_read(LiveDispatcher& core, qlm_store::DocumentKey key);

// The stored document in the form that an open copy starts from. Takes the index lock.
[[nodiscard]] qlm_store::edit::Document load_document(LiveDispatcher& core, qlm_store::DocumentKey key);

// The open copy, loaded if need be. Idle copies are closed on the way. The index must not be locked.
qlm_store::OpenDocument& open_document(LiveDispatcher& core, qlm_store::OpenDocuments& open,
                                       qlm_store::DocumentKey key);

struct EditOutcome {
  bool changed = false;
  std::uint64_t revision = 0;
};

// Edits, undoes or redoes the open copy, under the open documents' lock.
using DocumentChange = std::function<void(qlm_store::OpenDocument&, std::uint64_t now_ns)>;

// Makes the change. If that moved the revision, announces it and brings the playlists that hold the
// document, or the playlist itself, up to date.
EditOutcome change_document(LiveDispatcher& core, qlm_store::DocumentKey key, const DocumentChange& change);

// Sees the open copy and answers the edit to make, or refuses by throwing.
using EditBuilder = std::function<qlm_store::Edit(const qlm_store::edit::SharedDocument&)>;

// Makes one undoable edit of the open copy, announces it, and brings the playlists that hold the
// document up to date. An edit without operations changes nothing. `build` and `check` run under the
// open documents' lock, and may take the index.
EditOutcome edit_document_checked(LiveDispatcher& core, qlm_store::DocumentKey key, const EditBuilder& build,
                                  const qlm_store::EditCheck& check = {});

// After an edit, undo or redo: wakes the autosave and publishes what differs between the two states.
// Call it under the open documents' lock, so that a document's states are heard in order.
void announce_mutation(LiveDispatcher& core, qlm_store::DocumentKey key,
                       const qlm_store::DocumentStatus& before, const qlm_store::DocumentStatus& after);

// Publishes LibraryChanged for one document, and does the upkeep. No lock may be held.
void announce_written(LiveDispatcher& core, qlm_store::DocumentKey key);
// The same for documents written together: one LibraryChanged for each kind among them, in the order
// the kinds first appear, so that a subscriber lists the library again once for the lot rather than
// once for each document. No lock may be held.
void announce_written(LiveDispatcher& core, std::span<const qlm_store::DocumentKey> keys);
// After a song, show or passage was written whole over what was stored: the playlists that hold it
// follow, in the list and on air, as after an edit of its open copy. A playlist's writer republishes
// it itself, and a theme's change waits for the next take. Never fails: the write has landed. No lock
// may be held.
void follow_written(LiveDispatcher& core, qlm_store::DocumentKey key);

// Each closes an open copy, and tells a shell that was showing its history. The first two leave a copy
// with unsaved edits alone.
void forget_clean_in(LiveDispatcher& core, qlm_store::OpenDocuments& open, qlm_store::DocumentKey key);
void forget_clean(LiveDispatcher& core, qlm_store::LibraryKind kind, std::span<const std::uint64_t> ids);
void discard_copy(LiveDispatcher& core, qlm_store::OpenDocuments& open, qlm_store::DocumentKey key);

}  // namespace qlm_ffi
