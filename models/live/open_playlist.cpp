/*
 * Keeps the rows of the open playlist beside those of the live one, which may be another playlist.
 * A load and a newer resolution from the engine both end in `adopt`, which replaces the open rows
 * and what goes with them. Writing items does not touch the rows; they change when a resolution is
 * adopted. `followLivePlaylist` prepares the live rows and must run before the state takes the new
 * live id.
 */
#include "models/live/open_playlist.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "models/live/editing/service_list_editing.h"
#include "platform/strings.h"

namespace qlm {
namespace {

bool isCue(const ServiceItem& item) { return !item->isSkippable(); }

PlaylistSkeleton skeletonOf(const PlaylistItems& stored) {
  return {ServiceListEditing::emptyGroups(stored), ServiceListEditing::groupColors(stored)};
}

}  // namespace

bool OpenPlaylist::isLocked(int row) const {
  return isLive() && state_.current() && state_.current()->itemIndex == row;
}

ServiceItem OpenPlaylist::liveCue() const {
  // Looks in the live rows, not the open ones, so it holds while another playlist is browsed.
  return state_.current() ? itemAt(liveItems(), state_.current()->itemIndex) : nullptr;
}

ServiceItems OpenPlaylist::cueRows() const {
  ServiceItems cues;
  std::ranges::copy_if(items(), std::back_inserter(cues), isCue);
  return cues;
}

std::optional<int> OpenPlaylist::cueNumber(int row) const {
  const ServiceItem found = item(row);
  if (!found || !isCue(found)) return std::nullopt;
  // Counts the cues up to and including this row: with a cue, a skippable item and a cue, row 2
  // has number 2.
  return static_cast<int>(std::ranges::count_if(items() | std::views::take(row + 1), isCue));
}

std::optional<int> OpenPlaylist::playlistRow(const PlaylistMember& member, std::optional<int> opened) const {
  const auto holdsMember = [&](const ServiceItem& candidate) {
    return candidate && candidate->holds(member);
  };
  // The same member can stand in several rows. If it is in rows 1 and 4 and was opened from 4, the
  // answer is 4; without that hint the search would give 1.
  if (opened && holdsMember(item(*opened))) return opened;
  const auto found = std::ranges::find_if(items(), holdsMember);
  if (found == items->end()) return std::nullopt;
  return (*found)->itemIndex;
}

std::optional<int> OpenPlaylist::placeholderRow(const ServiceDropPosition& drop) const {
  const ServiceItem under = drop.kind == ServiceDropPosition::Kind::on ? item(drop.row) : nullptr;
  if (!under || under->kind != pb::ITEM_KIND_PLACEHOLDER) return std::nullopt;
  return drop.row;
}

Result<pb::ResolvedPlaylist> OpenPlaylist::readResolution(std::uint64_t playlist) const {
  pb::GetResolvedPlaylistRequest request;
  request.set_playlist(playlist);
  auto answer = requests_.ask(request);
  if (!answer) return std::unexpected(answer.error());
  return std::move(*answer->mutable_resolved());
}

Result<PlaylistItems> OpenPlaylist::readStoredItems(std::uint64_t playlist) const {
  pb::GetPlaylistRequest request;
  request.set_playlist(playlist);
  auto answer = requests_.ask(request);
  if (!answer) return std::unexpected(answer.error());
  return std::move(*answer->mutable_playlist()->mutable_items());
}

Result<void> OpenPlaylist::applyEdit(pb::EditOp op, const QString& label) const {
  pb::ApplyEditRequest request;
  request.mutable_document()->set_playlist(playlistId());
  *request.add_ops() = std::move(op);
  request.set_label(utf8(label));
  return requests_.send(std::move(request));
}

Result<void> OpenPlaylist::writeStoredItems(const PlaylistItems& stored, const QString& label) {
  pb::EditOp op;
  *op.mutable_set_playlist_items()->mutable_items() = stored;
  if (auto applied = applyEdit(std::move(op), label); !applied) return applied;
  // Follows the stored items only after the engine took them, so a refused edit leaves the
  // skeleton as it was.
  skeleton = skeletonOf(stored);
  written.emit();
  return {};
}

Result<void> OpenPlaylist::loadResolvedPlaylist(std::uint64_t playlist) {
  const auto resolution = readResolution(playlist);
  if (!resolution) return std::unexpected(resolution.error());
  adopt(*resolution);
  return {};
}

void OpenPlaylist::applyResolution(const pb::ResolvedPlaylist& resolution) {
  const bool isOfOpenPlaylist = resolution.playlist() == playlistId();
  // With revision 7 open, 8 is adopted while 7 and 6 are dropped. With nothing open, whichever
  // resolution comes is adopted and so becomes the open playlist.
  if (!isOpen() || (isOfOpenPlaylist && resolution.revision() > revision())) {
    adopt(resolution);
  } else if (!isOfOpenPlaylist && resolution.playlist() == state_.livePlaylistId()) {
    liveItems = itemNodes(resolution);
  }
}

void OpenPlaylist::adopt(const pb::ResolvedPlaylist& resolution) {
  const bool isSamePlaylist = resolution.playlist() == playlistId();
  ServiceItems nodes = itemNodes(resolution);
  // If the stored items can't be read, the rows are still adopted, with a skeleton made from an
  // empty list.
  skeleton = skeletonOf(readStoredItems(resolution.playlist()).value_or(PlaylistItems()));
  // Keys, id and revision are set before the rows, so that whoever is told of new rows finds them
  // in step. `isLive` below also needs the new id.
  keys_ = RowKeys(nodes);
  playlistId = resolution.playlist();
  revision = resolution.revision();
  items = std::move(nodes);
  if (isLive()) liveItems = items();
  resolved.emit(isSamePlaylist);
}

void OpenPlaylist::followLivePlaylist(std::uint64_t playlist) {
  if (playlist == state_.livePlaylistId()) return;
  if (playlist == 0) {
    liveItems = ServiceItems{};
  } else if (playlist == playlistId()) {
    liveItems = items();
  } else {
    // A failed read counts as an empty resolution, so the rows of the former live playlist don't
    // linger.
    liveItems = itemNodes(readResolution(playlist).value_or(pb::ResolvedPlaylist()));
  }
}

void OpenPlaylist::followMediaChange(const std::vector<std::uint64_t>& ids) {
  const bool isShown = std::ranges::any_of(items(), [&](const ServiceItem& shown) {
    // An empty list of ids stands for any media. With ids {7}, a row showing media 7 causes a
    // reload and one showing 9 does not.
    return shown->mediaId && (ids.empty() || std::ranges::find(ids, *shown->mediaId) != ids.end());
  });
  // Loads without comparing revisions, so the rows are renewed even if the playlist itself has not
  // changed.
  if (isShown) loadResolvedPlaylist(playlistId());
}

}  // namespace qlm
