/*
 * Writes one edited document over its stored copy. save_unsaved finds the open document and asks
 * it for a ticket, which it may not give. save_edited turns down a stale ticket, picks the wrapper
 * type by the document's kind and rewrites, then lifts the ticket's floor to its revision.
 */
#include "core/qlm-store/open/save_edited.h"

#include "core/qlm-base/overloaded.h"
#include "core/qlm-proto/wire.h"
#include "core/qlm-store/index/docs.h"

namespace qlm_store {
namespace {

template <typename Wrapper>
void rewrite(const Library& library, Db& db, const auto& document) {
  // The stored copy is read first so that its unknown fields carry over, and so that a document no
  // longer there fails here, before the upsert could create it again.
  Stored<Wrapper> stored = Docs<Wrapper>::get(library.root(), db, document.id);
  Docs<Wrapper>::upsert(library.root(), db,
                        stamped<Wrapper>(qlm_proto::to_wire(document), std::move(stored.unknown)));
}

}  // namespace

bool save_edited(const Library& library, Db& db, const SaveTicket& ticket) {
  if (ticket.is_stale()) return false;
  qlm_base::match(
      *ticket.document, [&](const qlm_domain::Song& song) { rewrite<pb::SongDocument>(library, db, song); },
      [&](const qlm_domain::Show& show) { rewrite<pb::ShowDocument>(library, db, show); },
      [&](const qlm_domain::Playlist& playlist) { rewrite<pb::PlaylistDocument>(library, db, playlist); },
      [&](const qlm_domain::Theme& theme) { rewrite<pb::ThemeDocument>(library, db, theme); },
      [&](const qlm_domain::LibraryPassage& passage) { rewrite<pb::PassageDocument>(library, db, passage); });

  // A discard may have raised the floor during the write, and that must stand.
  std::uint64_t floor = ticket.floor->load();
  // A failed exchange reloads floor, so the test runs on the newest value. With revision 5, a
  // floor of 3 becomes 5 and a floor of 8 stays.
  while (floor < ticket.revision && !ticket.floor->compare_exchange_weak(floor, ticket.revision)) {
  }
  return true;
}

void save_unsaved(const Library& library, Db& db, const OpenDocuments& open, DocumentKey key) {
  const OpenDocument* document = open.find(key);
  if (const auto ticket = document ? document->ticket() : std::nullopt) save_edited(library, db, *ticket);
}

}  // namespace qlm_store
