/*
 * Holds the row an editor was opened from by its key, or by its number while a write is still to
 * show there. Each resolution of the open playlist runs settle(), which swaps the number for the
 * key that the row has taken on. The origin stays noted while another playlist is open, but yields
 * no row until its own is back.
 */
#include "models/live/outline/edit_origin.h"

namespace qlm {

EditOrigin::EditOrigin(const OpenPlaylist& playlist, const ServiceSelection& selection,
                       const PlaylistCatalogue& catalogue)
    : playlist_(playlist), selection_(selection), catalogue_(catalogue) {
  playlist.resolved.connect(this, [this] { settle(); });
}

void EditOrigin::noteOrigin(int row) {
  Origin noted{.playlist = playlist_.playlistId()};
  const auto& write = selection_.pendingWrite();
  if (write && selection_.selectedRows->contains(row)) {
    // The pending write may change this row's key, so its number is held instead. Without an old
    // key, the next resolution of the playlist settles it.
    noted.pinnedRow = row;
    if (write->row == row) noted.key = write->keyBefore;
  } else {
    noted.key = playlist_.keys().at(row);
  }
  origin_ = std::move(noted);
}

void EditOrigin::clearOrigin() { origin_ = Origin{}; }

void EditOrigin::originAwaitsWrite(int row) {
  if (originRow() == row) origin_.update([row](Origin& origin) { origin.pinnedRow = row; });
}

void EditOrigin::settle() {
  if (!origin_->pinnedRow || origin_->playlist != playlist_.playlistId()) return;
  const auto key = playlist_.keys().at(*origin_->pinnedRow);
  // Pinned to row 3 with key K, a resolution that still shows K there keeps the pin; otherwise the
  // row's present key replaces it.
  const bool writeIsStillToShow = origin_->key && key == origin_->key;
  if (!writeIsStillToShow) origin_ = Origin{origin_->playlist, key};
}

std::optional<int> EditOrigin::originRow() const {
  if (origin_->playlist != playlist_.playlistId()) return std::nullopt;
  if (origin_->pinnedRow) return origin_->pinnedRow;
  return origin_->key.and_then([this](const RowKey& key) { return playlist_.keys().rowOf(key); });
}

std::optional<EditorOrigin> EditOrigin::playlistOrigin() const {
  if (origin_->playlist == 0) return std::nullopt;
  const auto cue = originRow().and_then([this](int row) { return playlist_.cueNumber(row); });
  return EditorOrigin{EditorOrigin::Playlist{catalogue_.name(origin_->playlist), cue}};
}

}  // namespace qlm
