/*
 * Asks the engine what a playlist still lacks and which songs could fill its gaps. `readNeeds`
 * walks the items once and turns each gap into a text that carries its row, so that the surface
 * can lead back to it. `readCandidates` takes one page of songs by title and sifts out those
 * already in the same items. Nothing is kept between calls.
 */
#include "models/editor/surface/playlist_needs.h"

#include <map>

#include "models/library/service_membership.h"
#include "platform/strings.h"

namespace qlm {

namespace {

// A failed request and a number that is present both give nothing, so the caller cannot tell them
// apart. A number made only of spaces counts as missing.
std::optional<QString> ccliNeedOf(CoreClient& core, std::uint64_t song) {
  pb::GetSongRequest request;
  request.set_song(song);
  const auto answer = core.ask(request);
  if (!answer || !qs(answer->song().ccli()).trimmed().isEmpty()) return std::nullopt;
  return EmptyStateText::ccliNeed(qs(answer->song().title()));
}

}  // namespace

std::vector<PlaylistNeed> readNeeds(CoreClient& core, const ServiceItems& items) {
  std::vector<PlaylistNeed> needs;
  // Holds the answer for each song already asked about, also when that answer is no need. A song
  // in rows 2 and 7 costs one request, yet yields a need for both rows.
  std::map<std::uint64_t, std::optional<QString>> songNeeds;
  for (int row = 0; row < std::ssize(items); ++row) {
    const ServiceListItemNode& item = *items[row];
    if (item.kind == pb::ITEM_KIND_PLACEHOLDER) {
      needs.push_back({row, EmptyStateText::placeholderNeed(item.hint.value_or(""))});
    } else if (item.songId) {
      const auto [need, isUnread] = songNeeds.try_emplace(*item.songId);
      if (isUnread) need->second = ccliNeedOf(core, *item.songId);
      if (need->second) needs.push_back({row, *need->second, true, *item.songId});
    }
  }
  return needs;
}

std::optional<std::vector<PlaceholderCandidate>> readCandidates(CoreClient& core, const ServiceItems& items) {
  const auto songs = listSongs(core, pb::ListSongsRequest::SONG_SORT_TITLE, candidateLimit);
  if (!songs) return std::nullopt;
  const ServiceMembership held(items);
  std::vector<PlaceholderCandidate> candidates;
  for (const auto& song : *songs) {
    // The limit applies before this filter: of 200 listed songs with 5 in the playlist, 195
    // remain, and no further page is fetched to make up for them.
    if (held.containsSong(song.song())) continue;
    const QString title = ServiceListItemNode::displayTitle(qs(song.title()), pb::ITEM_KIND_SONG);
    // The last value marks the song as untitled whenever the displayed title differs from the
    // stored one.
    candidates.push_back({song.song(), title, authorsLine(song), title != qs(song.title())});
  }
  return candidates;
}

std::optional<std::vector<pb::ListSongsResponse::SongSummary>> listSongs(CoreClient& core,
                                                                         pb::ListSongsRequest::SongSort sort,
                                                                         std::uint32_t limit) {
  pb::ListSongsRequest request;
  request.set_sort(sort);
  request.mutable_page()->set_limit(limit);
  const auto answer = core.ask(request);
  if (!answer) return std::nullopt;
  return std::vector(answer->songs().begin(), answer->songs().end());
}

QString authorsLine(const pb::ListSongsResponse::SongSummary& song) {
  QStringList authors;
  for (const std::string& author : song.authors()) authors += qs(author);
  return authors.join(", ");
}

}  // namespace qlm
