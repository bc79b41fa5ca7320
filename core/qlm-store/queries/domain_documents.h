// Stored documents as domain values. Used on the connection's thread. Failures throw StoreError:
// Corrupt when a file has no payload or its payload is not valid.
#pragma once

#include "core/qlm-domain/playlist/playlist.h"
#include "core/qlm-domain/scripture/passage.h"
#include "core/qlm-domain/show/show.h"
#include "core/qlm-domain/song/song.h"
#include "core/qlm-domain/theme/theme.h"
#include "core/qlm-store/library/library.h"

namespace qlm_store {

[[nodiscard]] qlm_domain::Song read_song(const Library& library, Db& db, qlm_domain::SongId id);
// One that was stored without a canvas is 16:9.
[[nodiscard]] qlm_domain::Show read_show(const Library& library, Db& db, qlm_domain::ShowId id);
// The headers of an older playlist come folded into groups.
[[nodiscard]] qlm_domain::Playlist read_playlist(const Library& library, Db& db, qlm_domain::PlaylistId id);
// An untouched stage list of an earlier release comes as today's.
[[nodiscard]] qlm_domain::Theme read_theme(const Library& library, Db& db, qlm_domain::ThemeId id);
[[nodiscard]] qlm_domain::LibraryPassage read_passage(const Library& library, Db& db,
                                                      qlm_domain::PassageId id);

}  // namespace qlm_store
