// The library's playlists and what is done to one as a whole: opening, making live, creating,
// renaming and deleting. Part of LiveModel; main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "models/live/open_playlist.h"
#include "models/live/playlists/playlist_switcher.h"

namespace qlm {

class PlaylistCatalogue {
 public:
  static constexpr const char* recentPlaylistsKey = "recent.playlists";
  static inline const QString untitledPlaylistName = "Untitled playlist";
  static inline const QString renamePlaylistLabel = "Rename playlist";
  static inline const QString deletePlaylistTooltip = "The live playlist cannot be deleted";
  static inline const QString deletePlaylistLiveHint =
      "A live playlist cannot be deleted; switch the live playlist first.";
  static inline const QString deletePlaylistConfirmDetail = "Songs and media stay in the library.";
  static inline const QString deletePlaylistConfirmAccept = "Delete";
  static inline const QString deletePlaylistConfirmDecline = "Keep";
  [[nodiscard]] static QString deletePlaylistConfirmQuestion(const QString& name);
  // The trimmed text, unless it is empty or the current name.
  [[nodiscard]] static std::optional<QString> renamedName(const QString& typed, const QString& current);

  PlaylistCatalogue(const LiveRequests& requests, const LiveState& state, OpenPlaylist& playlist,
                    const Scheduler& clock)
      : requests_(requests), state_(state), playlist_(playlist), clock_(clock) {}

  Published<std::vector<PlaylistSummary>> playlists;
  // Most recent first.
  Published<PlaylistIds> recentPlaylistIds;
  // After each reading of the list, changed or not.
  Signal<> playlistsChanged;

  // Empty and zero for a playlist that is not listed.
  [[nodiscard]] QString name(std::uint64_t playlist) const;
  [[nodiscard]] std::uint32_t serviceDate(std::uint64_t playlist) const;
  [[nodiscard]] QString currentPlaylistName() const { return name(playlist_.playlistId()); }
  [[nodiscard]] std::uint32_t currentPlaylistServiceDate() const {
    return serviceDate(playlist_.playlistId());
  }
  [[nodiscard]] QString livePlaylistName() const { return name(state_.livePlaylistId()); }
  // The open playlist's index in `playlists`.
  [[nodiscard]] std::optional<int> pickerSelection() const { return indexOf(playlist_.playlistId()); }
  [[nodiscard]] std::vector<PlaylistSwitcherRow> switcherRows(const QString& query = {}) const;
  // Says what is still on the wall while another playlist is open.
  [[nodiscard]] std::optional<QString> liveAwayNotice() const;
  [[nodiscard]] bool canDeletePlaylist() const { return playlist_.isOpen() && !playlist_.isLive(); }
  [[nodiscard]] std::optional<QString> deletePlaylistHint() const;

  Result<void> reloadPlaylists();
  void reloadRecentPlaylists();
  void recordRecentPlaylist(std::uint64_t playlist);

  Result<void> openPlaylist(std::uint64_t playlist);
  // Makes it live and opens it; zero takes the service off the wall.
  Result<void> setLivePlaylist(std::uint64_t playlist);
  // Makes it live and no more.
  Result<void> sendSetLivePlaylist(std::uint64_t playlist);
  // Nothing when it is open already or none is live.
  std::optional<Result<void>> returnToLivePlaylist();
  // These two answer the new playlist and do not open it.
  std::optional<std::uint64_t> createPlaylist();
  std::optional<std::uint64_t> duplicatePlaylist();
  // These two act on the open playlist.
  bool renamePlaylist(const QString& typed);
  bool deletePlaylist();

 private:
  [[nodiscard]] std::optional<int> indexOf(std::uint64_t playlist) const;
  [[nodiscard]] std::optional<PlaylistIds> readStoredRecent() const;
  template <class Request>
  std::optional<std::uint64_t> makePlaylist(const Request& request);

  const LiveRequests& requests_;
  const LiveState& state_;
  OpenPlaylist& playlist_;
  const Scheduler& clock_;
};

}  // namespace qlm
