// Keeping shells up to date with how each playlist resolves: PlaylistResolved is published when, and
// only when, a resolution differs from the last. Any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-proto/messages.h"
#include "core/qlm-store/open/document_key.h"

namespace qlm_base {
class Error;
}

namespace qlm_ffi {

class EventPublisher;
class LiveDispatcher;
class Router;
struct LibraryView;

// What was last published of each playlist. Its lock is taken after the index's.
class Resolutions {
 public:
  // Publishes it if it is new, and answers it under its revision.
  pb::ResolvedPlaylist publish(pb::ResolvedPlaylist resolved, EventPublisher& events);
  // The next resolution is published whatever it holds. The revision is kept, so it never goes back.
  void forget(qlm_domain::PlaylistId playlist);

  // All in id order.
  [[nodiscard]] std::vector<qlm_domain::PlaylistId> published() const;
  [[nodiscard]] std::vector<qlm_domain::PlaylistId> naming(qlm_store::DocumentKey document) const;
  // Those with an item for one of these files, resolved while the catalogue lacked it.
  [[nodiscard]] std::vector<qlm_domain::PlaylistId> missing(std::span<const std::uint64_t> media) const;

 private:
  struct Resolution {
    std::optional<pb::ResolvedPlaylist> last;
    // Its bytes without the revision, to compare the next one with.
    std::string last_bytes;
    std::uint64_t revision = 0;
  };

  [[nodiscard]] std::vector<qlm_domain::PlaylistId> with_item(
      const std::function<bool(const pb::ResolvedItem&)>& matches) const;

  qlm_base::Guarded<std::map<qlm_domain::PlaylistId, Resolution>> by_playlist_;
};

// Resolves and publishes one playlist. A failure is only logged: the write that led here stands.
void republish(LiveDispatcher& core, const LibraryView& view, qlm_domain::PlaylistId playlist);
// The same for a resolution already made, under the index lock that it was made under.
void republish_resolved(LiveDispatcher& core, const qlm_domain::ResolvedPlaylist& resolved);
// What follows when a playlist to be republished did not resolve.
void forget_unresolved(LiveDispatcher& core, qlm_domain::PlaylistId playlist, const qlm_base::Error& error);

// The rest also bring what is on air up to date, and are called with no lock held.

// After a playlist was written whole.
void republish_written(LiveDispatcher& core, qlm_domain::PlaylistId playlist);
// After a document's open copy changed, for the playlists that hold it.
void republish_naming(LiveDispatcher& core, qlm_store::DocumentKey document);
// After a command rewrote playlists: one LibraryChanged for them all, then each one's resolution.
void announce_playlists_written(LiveDispatcher& core, std::span<const qlm_domain::PlaylistId> playlists);
// After the catalogue changed, for the playlists that were missing one of those files. It runs as a job.
void republish_missing(LiveDispatcher& core, std::span<const std::uint64_t> media);
// After a change of settings that any resolution may depend on.
void resolve_again_everywhere(LiveDispatcher& core);

void add_resolution_routes(Router& router);

}  // namespace qlm_ffi
