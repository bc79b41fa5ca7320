// The checks that every whole document passes on its way into the library. Each writer creates the
// document when its id is 0 and answers the id as stored. Any thread; no lock may be held.
#pragma once

#include "core/qlm-domain/id.h"
#include "core/qlm-proto/messages.h"

namespace qlm_ffi {

class LiveDispatcher;

qlm_domain::SongId write_song(LiveDispatcher& core, pb::Song song);
qlm_domain::ShowId write_show(LiveDispatcher& core, pb::Show show);
qlm_domain::ThemeId write_theme(LiveDispatcher& core, pb::Theme theme);
qlm_domain::PlaylistId write_playlist(LiveDispatcher& core, pb::Playlist playlist);

}  // namespace qlm_ffi
