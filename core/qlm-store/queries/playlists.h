// What playlists name. Items are kept only in the documents, so these read every playlist, taking an
// unsaved copy in place of its file. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include <variant>
#include <vector>

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_store::playlists {

// The payload with an older playlist's headers folded into groups; otherwise unchanged.
[[nodiscard]] pb::Playlist upgraded_payload(pb::Playlist payload);

// Each song once, in the order of its first appearance.
[[nodiscard]] std::vector<qlm_domain::SongId> songs_in(const qlm_domain::Playlist& playlist);
[[nodiscard]] std::vector<qlm_domain::SongId> songs_in_playlist(const Library& library, Db& db,
                                                                const Unsaved& unsaved,
                                                                qlm_domain::PlaylistId id);

using Referent =
    std::variant<qlm_domain::SongId, qlm_domain::ShowId, qlm_domain::MediaId, qlm_domain::PassageId>;

// The playlists with an item of their own for `referent`, in listing order. One playlist that cannot
// be read fails the whole question, since it might be one of them.
[[nodiscard]] std::vector<qlm_domain::PlaylistId> referencing(const Library& library, Db& db,
                                                              const Unsaved& unsaved, Referent referent);

}  // namespace qlm_store::playlists
