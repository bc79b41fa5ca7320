/*
 * Lists, searches, reads, writes and deletes songs, and counts their tags. Lists and search hits
 * draw on index rows and share set_row_details, so both report tags, last use and key in the same
 * way. Search joins two queries, the ranked hits and then the rows for their ids. Reading one song
 * converts it to the domain type to work out its credit line, and falls back to the stored
 * document when that fails.
 */
#include "core/qlm-store/queries/songs.h"

#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/library/paging.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/trash/delete_unless_held.h"
#include "core/qlm-ffi/dispatch/library/writers.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-search/library_search.h"

namespace qlm_ffi {
namespace {

using qlm_domain::SongId;
namespace songs = qlm_store::songs;

// An unset or unknown sort falls to title order.
songs::SongOrder order_of(pb::ListSongsRequest::SongSort sort) {
  switch (sort) {
    case pb::ListSongsRequest::SONG_SORT_RECENTLY_EDITED: return songs::SongOrder::RecentlyEdited;
    case pb::ListSongsRequest::SONG_SORT_RECENTLY_USED: return songs::SongOrder::RecentlyUsed;
    default: return songs::SongOrder::Title;
  }
}

// What a listed song and a search hit both say.
void set_row_details(auto& wire, const songs::SongRow& row) {
  wire.mutable_tags()->Add(row.tags.begin(), row.tags.end());
  // A song that was never used is sent as 0 and one without a key as an empty string, so the
  // receiver must read these as "none".
  wire.set_last_used_at(row.last_used_at.value_or(0));
  wire.set_key(row.key.value_or(""));
}

// Blank names are dropped before joining, so " A ", " " and "B" give "A, B" with no stray comma.
// The views borrow from `authors`, which outlives the join.
std::string joined_authors(const std::vector<std::string>& authors) {
  std::vector<std::string_view> names;
  for (const std::string& author : authors) {
    if (!qlm_base::is_blank(author)) names.push_back(qlm_base::trim(author));
  }
  return qlm_base::join(names, ", ");
}

pb::ListSongsResponse list_songs(LiveDispatcher& core, const pb::ListSongsRequest& request) {
  const pb::Page& page = request.page();
  // Not const, so that the loop can move the longer strings out of each row.
  auto rows = songs::list_rows(*core.db(), order_of(request.sort()), row_limit(page), page.offset());

  pb::ListSongsResponse answer;
  *answer.mutable_page() = page;
  for (songs::SongRow& row : rows) {
    auto& summary = *answer.add_songs();
    summary.set_song(row.id.value);
    summary.set_title(std::move(row.title));
    // The list sends the authors one by one as the row has them, blanks included; only search hits
    // get the trimmed, joined form.
    summary.mutable_authors()->Add(row.authors.begin(), row.authors.end());
    summary.set_first_line(std::move(row.first_line));
    summary.set_updated_at(row.updated_at);
    // May follow the moves above because it reads only tags, last use and key, none of which was
    // moved.
    set_row_details(summary, row);
  }
  return answer;
}

std::vector<qlm_search::SongHit> find_songs(qlm_store::Db& db, const pb::SearchSongsRequest& request) {
  try {
    return qlm_search::search_songs(db, request.query(), hit_limit(request.limit()));
  } catch (const qlm_search::SearchError& error) {
    // A failing search is reported as an internal error and not as a bad argument, with the
    // search's own message kept in the text.
    throw QlmError(ErrorKind::internal, fmt::format("search songs: {}", error.what()));
  }
}

pb::SearchSongsResponse search_songs(LiveDispatcher& core, const pb::SearchSongsRequest& request) {
  // One handle serves both queries, so the index stays held between finding the hits and fetching
  // their rows.
  const auto db = core.db();
  const std::vector<qlm_search::SongHit> hits = find_songs(*db, request);
  std::vector<SongId> ids;
  for (const auto& hit : hits) ids.push_back(hit.id);
  const auto rows = songs::rows_by_id(*db, ids);

  pb::SearchSongsResponse answer;
  // Goes through the hits and not the rows, which keeps the order that the search returned.
  for (const auto& hit : hits) {
    auto& wire = *answer.add_hits();
    wire.set_song(hit.id.value);
    wire.set_title(hit.title);
    wire.set_snippet(hit.snippet);
    // A hit without a row is still sent with its title and snippet, only lacking authors, tags,
    // last use and key.
    if (const auto row = rows.find(hit.id); row != rows.end()) {
      wire.set_authors_joined(joined_authors(row->second.authors));
      set_row_details(wire, row->second);
    }
  }
  return answer;
}

pb::ListTagsResponse list_tags(LiveDispatcher& core, const pb::ListTagsRequest&) {
  const auto counts = songs::tag_counts(*core.db());
  pb::ListTagsResponse answer;
  for (const auto& [tag, count] : counts) {
    auto& wire = *answer.add_tags();
    wire.set_tag(tag);
    wire.set_count(count);
  }
  return answer;
}

pb::GetSongResponse get_song(LiveDispatcher& core, const pb::GetSongRequest& request) {
  auto [stored, revision] = as_shown<pb::SongDocument>(core, named_id<SongId>(request.song()));
  pb::GetSongResponse answer;
  // Set before the conversion, so the answer carries the revision on both paths and the sender can
  // write back against it.
  answer.set_revision(revision);
  try {
    // The song goes to the domain type and back, so what is sent is the converted form. `stored`
    // is not moved from here, which leaves it whole for the fallback below; there the credit line
    // stays unset.
    const qlm_domain::Song song = qlm_proto::from_wire(stored);
    *answer.mutable_song() = qlm_proto::to_wire(song);
    answer.set_credit_line(song.credit_line().value_or(""));
  } catch (const qlm_proto::ConversionError&) {
    // The sender can still mend it and write it back.
    *answer.mutable_song() = std::move(stored);
  }
  return answer;
}

pb::UpsertSongResponse upsert_song(LiveDispatcher& core, const pb::UpsertSongRequest& request) {
  // An absent song would otherwise be passed to write_song as an empty one.
  if (!request.has_song()) throw CommandError::invalid_arg("UpsertSong carries no song");
  const SongId id = write_song(core, request.song());
  // The answer uses the id that write_song returns, not the one in the request.
  auto answer = touching<pb::UpsertSongResponse>(id);
  answer.set_song(id.value);
  return answer;
}

pb::DeleteSongResponse delete_song(LiveDispatcher& core, const pb::DeleteSongRequest& request) {
  const auto id = named_id<SongId>(request.song());
  delete_unless_held<pb::SongDocument>(core, id);
  return touching<pb::DeleteSongResponse>(id);
}

}  // namespace

void add_song_routes(Router& router) {
  router.add(list_songs);
  router.add(search_songs);
  router.add(list_tags);
  router.add(get_song);
  router.add(upsert_song);
  router.add(delete_song);
}

}  // namespace qlm_ffi
