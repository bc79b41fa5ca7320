// What a playlist still lacks, and the songs that could fill its placeholders. Any thread. A need
// that cannot be read is left out in silence; a list of candidates that cannot be read is nothing,
// so that it is not taken for a library without songs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "models/client/core_client.h"
#include "models/editor/surface/empty_state.h"
#include "models/live/outline/nodes.h"

namespace qlm {

// In row order.
[[nodiscard]] std::vector<PlaylistNeed> readNeeds(CoreClient& core, const ServiceItems& items);

inline constexpr std::uint32_t candidateLimit = 200;
// The first `candidateLimit` songs by title, less those that the playlist holds; nothing when the
// engine could not list them.
[[nodiscard]] std::optional<std::vector<PlaceholderCandidate>> readCandidates(CoreClient& core,
                                                                              const ServiceItems& items);

// The first page of the library's songs, or nothing when the engine could not list them.
[[nodiscard]] std::optional<std::vector<pb::ListSongsResponse::SongSummary>> listSongs(
    CoreClient& core, pb::ListSongsRequest::SongSort sort, std::uint32_t limit);
[[nodiscard]] QString authorsLine(const pb::ListSongsResponse::SongSummary& song);

}  // namespace qlm
