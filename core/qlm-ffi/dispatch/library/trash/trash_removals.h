// What the trash acts on, and the playlist entries that trashing took out, remembered so that undoing
// it can put them back. The dispatcher owns them, in memory only; any thread.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-ffi/dispatch/item_places.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-store/queries/playlists.h"

namespace qlm_ffi {

// The trash takes just what a playlist can hold: a song, a show, a media item or a passage.
using TrashKey = qlm_store::playlists::Referent;

[[nodiscard]] CommandError not_trashable(std::string_view request_name);

// The target of a request with a `document` and a `media` field, of which it names one.
[[nodiscard]] TrashKey trash_target(const pb::DocumentRef* document, std::uint64_t media,
                                    std::string_view request_name);

struct PlaylistRemoval {
  qlm_domain::PlaylistId playlist;
  std::vector<RemovedItem> entries;
};

class TrashRemovals {
 public:
  struct Remembered {
    std::vector<PlaylistRemoval> removals;
    // A trash or a restore failed part-way, so the target is in the library without these entries.
    // Trashing it again adds to them, and undoing puts them back.
    bool interrupted = false;
  };

  void remember(const TrashKey& key, Remembered remembered);
  // Answers what was remembered, and forgets it.
  Remembered take(const TrashKey& key);
  [[nodiscard]] bool was_interrupted(const TrashKey& key) const;
  void clear() { by_target_.exchange({}); }

 private:
  qlm_base::Guarded<std::map<TrashKey, Remembered>> by_target_;
};

}  // namespace qlm_ffi
