// A playlist never holds a use of a media file that the file cannot play. Any thread, under the index
// lock.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-store/index/db.h"
#include "core/qlm-store/media/media_rows.h"

namespace qlm_ffi {

using CatalogueRows = std::map<qlm_domain::MediaId, qlm_store::media::ListedMedia>;

// An id that the catalogue does not hold is left out.
[[nodiscard]] CatalogueRows catalogue_rows_in(qlm_store::Db& db, const std::set<qlm_domain::MediaId>& ids);

// Throws EditError, naming the field, for the first media item of `after` that cannot play as it is
// set. Each item of `before` excuses one equal item, so an old misfit does not block other changes.
void check_new_media_items(qlm_store::Db& db, const qlm_domain::Playlist& before, const qlm_domain::Playlist& after);

// The same for a playlist that is written whole, as "{request_name} refused at {the misfit}".
void media_items_hold(qlm_store::Db& db, const qlm_domain::Playlist& before, const qlm_domain::Playlist& after,
                      std::string_view request_name);

}  // namespace qlm_ffi
