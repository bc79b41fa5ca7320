// The small JPEG of each picture and video. Thumbnails are this computer's own, so they lie in the
// cache and not under the root. Used on the connection's thread. Failures throw StoreError.
#pragma once

#include "core/qlm-store/media/catalogue.h"

namespace qlm_store::media {

// Makes or replaces the item's thumbnail and announces it. False for a sound, and for a video when
// the library has no source of stills.
bool thumbnail_row(const Library& library, Db& db, StoreEvents& events, MediaId id);

}  // namespace qlm_store::media
