/*
 * Answers which songs a playlist names and which playlists name a given item. Both go through
 * current_playlist, which prefers the unsaved copy to the file, and then walk the flattened items,
 * so those inside groups count too. upgraded_payload stands apart and works on the wire form.
 */
#include "core/qlm-store/queries/playlists.h"

#include <algorithm>
#include <optional>

#include "core/qlm-proto/wire.h"
#include "core/qlm-store/index/docs.h"
#include "core/qlm-store/queries/domain_documents.h"

namespace qlm_store::playlists {
namespace {

using namespace qlm_domain;

Playlist current_playlist(const Library& library, Db& db, const Unsaved& unsaved, PlaylistId id) {
  if (const auto edited = unsaved.get<Playlist>(id)) return *edited;
  return read_playlist(library, db, id);
}

// The variant keeps the kind with the id, so song 7 and show 7 are different referents. Items of
// other kinds give nullopt, which equals no referent.
std::optional<Referent> referent_of(const PlaylistItem* item) {
  if (const auto* song = item->as<SongItem>()) return song->song;
  if (const auto* show = item->as<ShowItem>()) return show->show;
  if (const auto* media = item->as<MediaItemRef>()) return media->media;
  if (const auto* passage = item->as<PassageItem>()) return passage->passage;
  return std::nullopt;
}

}  // namespace

pb::Playlist upgraded_payload(pb::Playlist payload) {
  try {
    // Converts back only if something was folded; otherwise the payload is returned as it came,
    // without a round trip through the domain type.
    if (Playlist playlist = qlm_proto::from_wire(payload); playlist.fold_headers())
      return qlm_proto::to_wire(playlist);
  } catch (const qlm_proto::ConversionError&) {
    // Whoever goes on to use the payload reports what is wrong with it.
  }
  return payload;
}

std::vector<SongId> songs_in(const Playlist& playlist) {
  std::vector<SongId> songs;
  for (const PlaylistItem* item : playlist.flatten()) {
    const auto* song = item->as<SongItem>();
    // The search keeps first appearances: items for songs A, B, A give A, B.
    if (song != nullptr && std::ranges::find(songs, song->song) == songs.end()) songs.push_back(song->song);
  }
  return songs;
}

std::vector<SongId> songs_in_playlist(const Library& library, Db& db, const Unsaved& unsaved, PlaylistId id) {
  return songs_in(current_playlist(library, db, unsaved, id));
}

std::vector<PlaylistId> referencing(const Library& library, Db& db, const Unsaved& unsaved,
                                    Referent referent) {
  const auto names_it = [&](const PlaylistItem* item) { return referent_of(item) == referent; };
  std::vector<PlaylistId> found;
  for (const auto& entry : Playlists::list(db)) {
    const Playlist playlist = current_playlist(library, db, unsaved, entry.id);
    // Stops at the first match, so a playlist is listed once however often it names the item.
    if (std::ranges::any_of(playlist.flatten(), names_it)) found.push_back(entry.id);
  }
  return found;
}

}  // namespace qlm_store::playlists
