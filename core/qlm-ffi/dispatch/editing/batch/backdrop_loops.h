// The default that a playlist gives its new background videos. Any thread, under the index lock.
#pragma once

#include "core/qlm-ffi/dispatch/item_places.h"
#include "core/qlm-store/edit/document.h"
#include "core/qlm-store/index/db.h"

namespace qlm_ffi {

// Among the `items` that are to replace the playlist's, a background video that is new and has no end
// chosen is made to loop. One that was there already keeps what it had.
void loop_new_backdrops(qlm_store::Db& db, const qlm_store::edit::Document& playlist, WireItems& items);

}  // namespace qlm_ffi
