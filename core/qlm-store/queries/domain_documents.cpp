/*
 * Reads a stored document and turns it into its domain value. Each reader takes the payload out of
 * the wrapper with read_payload, passes it through convert, and brings older content up to date in
 * the returned value; the file is not rewritten. Both helpers report bad content as corrupt,
 * naming the kind and id.
 */
#include "core/qlm-store/queries/domain_documents.h"

#include <fmt/core.h>

#include "core/qlm-proto/wire.h"
#include "core/qlm-store/index/docs.h"

namespace qlm_store {
namespace {

using namespace qlm_domain;

template <typename Document>
PayloadOf<Document> read_payload(const Library& library, Db& db, typename Docs<Document>::Id id) {
  auto stored = Docs<Document>::get(library.root(), db, id);
  if (!stored.has_payload()) {
    throw StoreError::corrupt(fmt::format("{} {} has no payload", info_of(Docs<Document>::kind).noun, id));
  }
  // The wrapper is local and about to go, so its payload is moved out, not copied.
  return std::move(stored.mutable_payload());
}

auto convert(DocKind kind, auto id, const auto& payload) {
  try {
    return qlm_proto::from_wire(payload);
  } catch (const qlm_proto::ConversionError& error) {
    // Callers expect StoreError, so a conversion failure is turned into one here.
    throw StoreError::corrupt(fmt::format("{} {}: {}", info_of(kind).noun, id, error.what()));
  }
}

}  // namespace

Song read_song(const Library& library, Db& db, SongId id) {
  return convert(DocKind::Song, id, read_payload<pb::SongDocument>(library, db, id));
}

Show read_show(const Library& library, Db& db, ShowId id) {
  pb::Show payload = read_payload<pb::ShowDocument>(library, db, id);
  // The canvas is filled in on the payload, before conversion, so that convert is given one in
  // every case.
  if (!payload.has_canvas()) *payload.mutable_canvas() = qlm_proto::to_wire(CanvasAspect{16, 9});
  return convert(DocKind::Show, id, payload);
}

Playlist read_playlist(const Library& library, Db& db, PlaylistId id) {
  Playlist playlist = convert(DocKind::Playlist, id, read_payload<pb::PlaylistDocument>(library, db, id));
  // Whether anything was folded does not matter here, so the result is ignored.
  playlist.fold_headers();
  return playlist;
}

Theme read_theme(const Library& library, Db& db, ThemeId id) {
  Theme theme = convert(DocKind::Theme, id, read_payload<pb::ThemeDocument>(library, db, id));
  theme.upgrade_legacy_stage_elements();
  return theme;
}

LibraryPassage read_passage(const Library& library, Db& db, PassageId id) {
  return convert(DocKind::Passage, id, read_payload<pb::PassageDocument>(library, db, id));
}

}  // namespace qlm_store
