// Remembers the row from which the editor was opened, so that its header keeps naming the right cue
// while the list changes. Part of LiveModel; main thread only.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "models/editor/editor_origin.h"
#include "models/live/outline/service_selection.h"
#include "models/live/playlists/playlist_catalogue.h"

namespace qlm {

class EditOrigin : public QObject {
 public:
  EditOrigin(const OpenPlaylist& playlist, const ServiceSelection& selection,
             const PlaylistCatalogue& catalogue);

  void noteOrigin(int row);
  void clearOrigin();
  // Keeps the origin on its row through a change of that row's identity.
  void originAwaitsWrite(int row);

  // Zero when there is no origin.
  [[nodiscard]] std::uint64_t originPlaylist() const { return origin_->playlist; }
  // Has no item number while another playlist is open, or once the row is gone.
  [[nodiscard]] std::optional<EditorOrigin> playlistOrigin() const;

 private:
  struct Origin {
    std::uint64_t playlist = 0;
    // The row's identity; while it is pinned, the identity that the pending write will take away.
    std::optional<RowKey> key;
    std::optional<int> pinnedRow;

    bool operator==(const Origin&) const = default;
  };

  void settle();
  [[nodiscard]] std::optional<int> originRow() const;

  const OpenPlaylist& playlist_;
  const ServiceSelection& selection_;
  const PlaylistCatalogue& catalogue_;
  Published<Origin> origin_{};
};

}  // namespace qlm
