/*
 * Keeps the list of playlists and the recently used ones in step with the engine, and carries out
 * what is done to a playlist as a whole. Questions are answered from the published lists together
 * with the open playlist and the live state; changes go out as requests or as an edit of the open
 * playlist. The recent list is stored in the settings and read again before each recording.
 * Lookups by id see only what the last `reloadPlaylists` put in `playlists`, so a playlist just
 * made has no name here until the next one.
 */
#include "models/live/playlists/playlist_catalogue.h"

#include <algorithm>

#include "platform/strings.h"

namespace qlm {

QString PlaylistCatalogue::deletePlaylistConfirmQuestion(const QString& name) {
  return qformat("Delete {}?", name);
}

std::optional<QString> PlaylistCatalogue::renamedName(const QString& typed, const QString& current) {
  const QString trimmed = typed.trimmed();
  if (trimmed.isEmpty() || trimmed == current) return std::nullopt;
  return trimmed;
}

std::optional<int> PlaylistCatalogue::indexOf(std::uint64_t playlist) const {
  const auto found = std::ranges::find(playlists(), playlist, &PlaylistSummary::playlist);
  if (found == playlists->end()) return std::nullopt;
  return static_cast<int>(found - playlists->begin());
}

QString PlaylistCatalogue::name(std::uint64_t playlist) const {
  const auto index = indexOf(playlist);
  return index ? playlists()[*index].name : QString();
}

std::uint32_t PlaylistCatalogue::serviceDate(std::uint64_t playlist) const {
  const auto index = indexOf(playlist);
  return index ? playlists()[*index].serviceDate : 0;
}

// Rows are built afresh at each call, so the checked row, the live dot and texts such as "Today"
// fit the moment of the call.
std::vector<PlaylistSwitcherRow> PlaylistCatalogue::switcherRows(const QString& query) const {
  return PlaylistSwitcher::switcherRows(query, recentPlaylistIds(), playlists(),
                                        {.showing = playlist_.playlistId(),
                                         .live = state_.livePlaylistId(),
                                         .today = PlaylistSwitcher::daysSinceEpoch(clock_.wallNow())});
}

// With a cue titled "Welcome" and a live playlist "Sunday" this gives "Welcome is still on the
// wall · from Sunday"; the part after the dot goes when the live playlist has no listed name.
std::optional<QString> PlaylistCatalogue::liveAwayNotice() const {
  if (!playlist_.isBrowsingAway()) return std::nullopt;
  const QString liveName = livePlaylistName();
  if (const ServiceItem cue = playlist_.liveCue()) {
    const QString notice = cue->title + " is still on the wall";
    return liveName.isEmpty() ? notice : qformat("{} · from {}", notice, liveName);
  }
  // No cue is live, so the notice can speak only of the playlist.
  return qformat("{} is still live", liveName.isEmpty() ? QString("Another playlist") : liveName);
}

std::optional<QString> PlaylistCatalogue::deletePlaylistHint() const {
  if (!playlist_.isLive()) return std::nullopt;
  return deletePlaylistLiveHint;
}

// On failure the published list stays as it was and `playlistsChanged` is not emitted.
Result<void> PlaylistCatalogue::reloadPlaylists() {
  const auto answer = requests_.ask<pb::ListPlaylistsRequest>();
  if (!answer) return std::unexpected(answer.error());
  std::vector<PlaylistSummary> listed;
  for (const auto& summary : answer->playlists()) {
    listed.push_back({summary.playlist(), qs(summary.name()), summary.service_date()});
    // The listing is of the files, which a rename reaches only when it is autosaved.
    if (indexOf(summary.playlist()) && name(summary.playlist()) != listed.back().name) {
      // Asked only for a playlist already listed here under another name, so the first reading
      // costs one request. If this one fails, the listed name stands.
      pb::GetPlaylistRequest request;
      request.set_playlist(summary.playlist());
      if (const auto edited = requests_.ask(request)) listed.back().name = qs(edited->playlist().name());
    }
  }
  // Replaced only after the loop, because `indexOf` and `name` compare each summary with the
  // previous list.
  playlists = std::move(listed);
  playlistsChanged.emit();
  return {};
}

// Nothing means the settings could not be read; an empty list means that none is stored yet.
// `recordRecentPlaylist` writes only in the second case.
std::optional<PlaylistIds> PlaylistCatalogue::readStoredRecent() const {
  const auto answer = requests_.ask<pb::GetSettingsRequest>();
  if (!answer) return std::nullopt;
  const auto stored = answer->settings().find(recentPlaylistsKey);
  if (stored == answer->settings().end()) return PlaylistIds{};
  return PlaylistSwitcher::parseRecentPlaylists(qs(stored->second));
}

void PlaylistCatalogue::reloadRecentPlaylists() {
  recentPlaylistIds = readStoredRecent().value_or(PlaylistIds{});
}

void PlaylistCatalogue::recordRecentPlaylist(std::uint64_t playlist) {
  const auto stored = readStoredRecent();
  // Starts from the stored list, or from the one in memory if the settings cannot be read. Stored
  // "7,9,3" with 9 opened becomes 9, 7, 3.
  recentPlaylistIds = PlaylistSwitcher::recentPlaylists(stored.value_or(recentPlaylistIds()), playlist);
  // Writing over a list that could not be read would lose it.
  if (!stored) return;
  pb::SetSettingsRequest request;
  (*request.mutable_settings())[recentPlaylistsKey] =
      utf8(PlaylistSwitcher::formatRecentPlaylists(recentPlaylistIds()));
  requests_.send(std::move(request));
}

// A playlist that fails to load does not enter the recent list.
Result<void> PlaylistCatalogue::openPlaylist(std::uint64_t playlist) {
  Result<void> loaded = playlist_.loadResolvedPlaylist(playlist);
  if (loaded) recordRecentPlaylist(playlist);
  return loaded;
}

Result<void> PlaylistCatalogue::sendSetLivePlaylist(std::uint64_t playlist) {
  pb::SetLivePlaylistRequest request;
  request.set_playlist(playlist);
  return requests_.send(request);
}

Result<void> PlaylistCatalogue::setLivePlaylist(std::uint64_t playlist) {
  const Result<void> sent = sendSetLivePlaylist(playlist);
  // Zero leaves nothing to load, and a failed request leaves the open playlist alone. This load
  // bypasses `openPlaylist`, so the recent list does not change.
  return sent && playlist != 0 ? playlist_.loadResolvedPlaylist(playlist) : sent;
}

// The outer optional tells whether a load was tried, the inner result how it went.
std::optional<Result<void>> PlaylistCatalogue::returnToLivePlaylist() {
  if (state_.livePlaylistId() == 0 || playlist_.isLive()) return std::nullopt;
  return playlist_.loadResolvedPlaylist(state_.livePlaylistId());
}

// Serves any request whose answer carries the new playlist's id. The id is recorded as recent
// although the playlist is not opened.
template <class Request>
std::optional<std::uint64_t> PlaylistCatalogue::makePlaylist(const Request& request) {
  const auto made = requests_.ask(request);
  if (!made) return std::nullopt;
  recordRecentPlaylist(made->playlist());
  return made->playlist();
}

std::optional<std::uint64_t> PlaylistCatalogue::createPlaylist() {
  pb::UpsertPlaylistRequest request;
  request.mutable_playlist()->set_name(utf8(untitledPlaylistName));
  return makePlaylist(request);
}

std::optional<std::uint64_t> PlaylistCatalogue::duplicatePlaylist() {
  if (!playlist_.isOpen()) return std::nullopt;
  pb::DuplicatePlaylistRequest request;
  request.set_playlist(playlist_.playlistId());
  return makePlaylist(request);
}

bool PlaylistCatalogue::renamePlaylist(const QString& typed) {
  const auto newName = renamedName(typed, currentPlaylistName());
  if (!playlist_.isOpen() || !newName) return false;
  pb::EditOp op;
  op.mutable_set_property()->set_path("name");
  op.mutable_set_property()->mutable_value()->set_string_value(utf8(*newName));
  if (!playlist_.applyEdit(std::move(op), renamePlaylistLabel)) return false;

  // The listing lags behind the edit until the autosave, so the new name is put into the published
  // list by hand. An unlisted playlist has no entry to change, and the rename still counts as
  // done.
  if (const auto index = pickerSelection()) {
    playlists.update([&](std::vector<PlaylistSummary>& listed) { listed[*index].name = *newName; });
  }
  return true;
}

bool PlaylistCatalogue::deletePlaylist() {
  if (!playlist_.isOpen()) return false;
  pb::DeletePlaylistRequest request;
  request.set_playlist(playlist_.playlistId());
  if (!requests_.send(request)) return false;
  // The result is dropped: true means that the delete request succeeded, whether or not the live
  // playlist could then be loaded.
  returnToLivePlaylist();
  return true;
}

}  // namespace qlm
