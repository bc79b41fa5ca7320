// The last resolution made of each of a few playlists, with what it rested on, so that after a song,
// show or passage was edited only the items that name it are resolved again. Any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/qlm-base/guarded.h"
#include "core/qlm-domain/playlist/resolved.h"
#include "core/qlm-store/open/document_key.h"
#include "core/qlm-store/resolve/floor.h"

namespace qlm_ffi {

class LiveDispatcher;
struct LibraryView;

// Taken before a resolution reads anything. A change that lands while it runs moves one of them on,
// so a later look can only find a kept resolution too old, never one wrongly current.
struct ResolutionStamps {
  // The library changes announced so far.
  std::uint64_t library_changes = 0;
  // The theme edits noted so far.
  std::uint64_t theme_edits = 0;

  bool operator==(const ResolutionStamps&) const = default;
};

class KeptResolutions {
 public:
  struct Kept {
    std::shared_ptr<const qlm_domain::ResolvedPlaylist> resolved;
    ResolutionStamps stamps;
    std::optional<qlm_domain::ThemeId> playlist_theme;
    // The bottom of its cascades.
    qlm_domain::Theme floor_theme;
    qlm_store::ItemTypeThemes defaults;
    // The unsaved copy of each song and show that its items name, null where the file was read.
    std::map<qlm_store::DocumentKey, qlm_store::edit::SharedDocument> copies;
  };

  [[nodiscard]] std::optional<Kept> find(qlm_domain::PlaylistId playlist) const;
  void keep(Kept kept);

 private:
  // Each holds every slide of its playlist, so only the playlists used last are kept.
  static constexpr std::size_t most_kept = 8;

  // The one used last first.
  qlm_base::Guarded<std::vector<Kept>> kept_;
};

// Stamps for a resolution about to begin.
[[nodiscard]] ResolutionStamps stamps_now(LiveDispatcher& core);

// Resolves a playlist that `view` has read and keeps the result as its last. With `edited`, an item
// of the playlist's last resolution is kept as it stands unless it names that document, or reads
// what may have changed since: a library change, a theme edit, the settings below every theme, the
// playlist's own theme, or the unsaved copy of its song or show. Scripture is always read again,
// because the translations it comes from are not followed. `stamps` were taken before `view` was.
[[nodiscard]] std::shared_ptr<const qlm_domain::ResolvedPlaylist> resolve_and_keep(
    LiveDispatcher& core, const LibraryView& view, const qlm_domain::Playlist& playlist,
    ResolutionStamps stamps, std::optional<qlm_store::DocumentKey> edited = std::nullopt);

}  // namespace qlm_ffi
