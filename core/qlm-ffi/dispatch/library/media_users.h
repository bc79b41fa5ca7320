// The documents that show or sound a media item. Playlists are not among them: they only cue it.
#pragma once

#include <string>
#include <vector>

#include "core/qlm-store/index/db.h"
#include "core/qlm-store/library/library.h"
#include "core/qlm-store/open/unsaved.h"

namespace qlm_ffi {

// Their names: songs, then shows, then themes; no other kind can hold media. Reads every one as the operator sees
// it, under the index lock, and throws StoreError for one that will not read.
[[nodiscard]] std::vector<std::string> media_users(const qlm_store::Library& library, qlm_store::Db& db,
                                                   const qlm_store::Unsaved& unsaved, qlm_domain::MediaId media);

}  // namespace qlm_ffi
