// The playlist open in the console, as the engine last resolved it, and the items of the live one.
// Nothing here is edited locally: a change goes to the engine and comes back as a resolution.
// Part of LiveModel; main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "models/live/live_requests.h"
#include "models/live/live_state.h"
#include "models/live/outline/outline_rows.h"
#include "models/live/outline/row_key.h"

namespace qlm {

class OpenPlaylist {
 public:
  OpenPlaylist(const LiveRequests& requests, const LiveState& state) : requests_(requests), state_(state) {}

  // Zero when none is open.
  Published<std::uint64_t> playlistId;
  Published<std::uint64_t> revision;
  Published<ServiceItems> items;
  // Kept while another playlist is open.
  Published<ServiceItems> liveItems;
  Published<PlaylistSkeleton> skeleton;
  // After each applied resolution; the argument says whether the same playlist was open before it.
  Signal<bool> resolved;
  // After an edit has been written, ahead of its resolution: only `skeleton` shows it yet.
  Signal<> written;

  [[nodiscard]] bool isOpen() const { return playlistId() != 0; }
  [[nodiscard]] bool isLive() const { return isOpen() && playlistId() == state_.livePlaylistId(); }
  // One playlist is open and another is live.
  [[nodiscard]] bool isBrowsingAway() const { return isOpen() && state_.livePlaylistId() != 0 && !isLive(); }
  // Whether the row is the cue on air, which cannot be moved or removed.
  [[nodiscard]] bool isLocked(int row) const;
  [[nodiscard]] int rowCount() const { return static_cast<int>(items->size()); }
  // Null for a row outside the list.
  [[nodiscard]] ServiceItem item(int row) const { return itemAt(items(), row); }
  // The live playlist's item that is cued, or null.
  [[nodiscard]] ServiceItem liveCue() const;
  [[nodiscard]] const RowKeys& keys() const { return keys_(); }

  // Headers and placeholders are not cues and take no number. Numbers start at 1.
  [[nodiscard]] ServiceItems cueRows() const;
  [[nodiscard]] std::optional<int> cueNumber(int row) const;
  // The `opened` row if it holds the document, or else the first that does.
  [[nodiscard]] std::optional<int> playlistRow(const PlaylistMember& member,
                                               std::optional<int> opened = std::nullopt) const;
  // The placeholder that a drop would fill.
  [[nodiscard]] std::optional<int> placeholderRow(const ServiceDropPosition& drop) const;

  // Reads a playlist and makes it the open one.
  Result<void> loadResolvedPlaylist(std::uint64_t playlist);
  // Changes the open playlist, as one step of the engine's undo history.
  Result<void> applyEdit(pb::EditOp op, const QString& label) const;
  // Its items as they are stored, and their replacement by such an edit.
  [[nodiscard]] Result<PlaylistItems> readStoredItems() const { return readStoredItems(playlistId()); }
  Result<void> writeStoredItems(const PlaylistItems& stored, const QString& label);

  void applyResolution(const pb::ResolvedPlaylist& resolution);
  // Call before the live state takes the new id.
  void followLivePlaylist(std::uint64_t playlist);
  // Reads the playlist again if it shows any of these files; no ids stand for all files.
  void followMediaChange(const std::vector<std::uint64_t>& ids);

 private:
  [[nodiscard]] Result<pb::ResolvedPlaylist> readResolution(std::uint64_t playlist) const;
  [[nodiscard]] Result<PlaylistItems> readStoredItems(std::uint64_t playlist) const;
  void adopt(const pb::ResolvedPlaylist& resolution);

  const LiveRequests& requests_;
  const LiveState& state_;
  Published<RowKeys> keys_;
};

}  // namespace qlm
