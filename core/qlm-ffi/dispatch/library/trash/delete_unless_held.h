// Deleting a document of a kind that playlists can hold. Any thread; no lock may be held.
#pragma once

#include "core/qlm-ffi/dispatch/library/playlist_references.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"
#include "core/qlm-store/queries/playlists.h"

namespace qlm_ffi {

// `title_of(db, entry)` names the document in the refusal, and runs under the index lock.
template <typename Wrapper, typename TitleOf>
void delete_unless_held(LiveDispatcher& core, IdOf<Wrapper> id, TitleOf title_of) {
  delete_document<Wrapper>(core, id, [&](qlm_store::Db& db, const qlm_store::Unsaved& unsaved) {
    const auto holders = qlm_store::playlists::referencing(core.library(), db, unsaved, id);
    if (holders.empty()) return;
    const auto entry = qlm_store::Docs<Wrapper>::entry(db, id);
    throw still_in_playlists(db, kind_word(id), entry ? title_of(db, *entry) : "", holders);
  });
}

template <typename Wrapper>
void delete_unless_held(LiveDispatcher& core, IdOf<Wrapper> id) {
  delete_unless_held<Wrapper>(core, id, [](qlm_store::Db&, const auto& entry) { return entry.name; });
}

}  // namespace qlm_ffi
