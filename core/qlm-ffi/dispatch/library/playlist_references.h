// Keeping playlists and what they name consistent: a playlist that names something missing does not
// resolve, so neither side may be changed to leave one. Any thread, under the index lock.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-ffi/errors.h"
#include "core/qlm-store/index/db.h"

namespace qlm_ffi {

// Refuses the first song, show, passage or media item, at any depth, that the library lacks. Media
// that the playlist held `before` passes, so that a lost file does not stop it from being edited.
void refuse_missing_references(qlm_store::Db& db, std::span<const qlm_domain::PlaylistItem> items,
                               const qlm_domain::Playlist& before = {});
void refuse_missing_theme(qlm_store::Db& db, const qlm_domain::Playlist& playlist);

// Headers are read from older playlists and never written.
[[nodiscard]] CommandError header_refusal(std::string_view request_name, std::string_view item_path);

// Their names in listing order, joined by commas.
[[nodiscard]] std::string playlist_names(qlm_store::Db& db,
                                         std::span<const qlm_domain::PlaylistId> playlists);

[[nodiscard]] std::vector<std::uint64_t> playlist_ids(std::span<const qlm_domain::PlaylistId> playlists);

// Why a document that these playlists hold is not deleted. `title` is empty when it has none.
[[nodiscard]] CommandError still_in_playlists(qlm_store::Db& db, std::string_view kind_word,
                                              std::string_view title,
                                              std::span<const qlm_domain::PlaylistId> playlists);

}  // namespace qlm_ffi
