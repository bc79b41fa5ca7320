/*
 * Answers the requests to list, fetch and retitle media. A listing turns the request's filter and
 * paging into one page query, then reads either the catalogue or, when there is search text, the
 * search results, and converts each row to its wire form. Retitling writes to the database first
 * and then announces the item. Bad filters are refused with an invalid-argument error before the
 * database is opened.
 */
#include "core/qlm-store/media/catalogue.h"

#include <fmt/format.h>

#include "core/qlm-base/text/text.h"
#include "core/qlm-ffi/dispatch/dispatcher.h"
#include "core/qlm-ffi/dispatch/library/paging.h"
#include "core/qlm-ffi/dispatch/media/media_wire.h"
#include "core/qlm-ffi/dispatch/media/routes.h"
#include "core/qlm-ffi/dispatch/media/services.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-proto/enums.h"
#include "core/qlm-search/library_search.h"

namespace qlm_ffi {
namespace {

using namespace qlm_domain;
using namespace qlm_store;
using media::ListedMedia;

// Nothing for the unspecified kind.
std::optional<MediaKind> kind_named(int number) {
  // The wire can carry enum numbers that this build does not define, so the number is checked
  // before it is converted.
  if (!pb::MediaItem::MediaKind_IsValid(number)) {
    throw CommandError::invalid_arg(fmt::format("{} is not a media kind this build knows", number));
  }
  return qlm_proto::enum_from_wire<MediaKind>(number);
}

// An empty result means every kind. The single kind and the list are alternatives, and sending
// both is refused rather than merged.
std::vector<MediaKind> kinds_of(const pb::ListMediaRequest::MediaFilter& filter) {
  if (const auto only = kind_named(filter.kind())) {
    if (!filter.kinds().empty()) throw CommandError::invalid_arg("MediaFilter sets both kind and kinds; send one");
    return {*only};
  }
  std::vector<MediaKind> kinds;
  for (const int number : filter.kinds()) {
    const auto kind = kind_named(number);
    if (!kind) throw CommandError::invalid_arg("MediaFilter.kinds names UNSPECIFIED; an empty set is every kind");
    kinds.push_back(*kind);
  }
  return kinds;
}

std::vector<ListedMedia> search_page(Db& db, std::string_view text, const media::PageQuery& page) {
  std::vector<ListedMedia> rows;
  try {
    // All hits are fetched, because the page can be cut only after the sort below; a limit here
    // could drop the newest items.
    for (const auto& hit : qlm_search::search_media(db, text, page.kinds, std::numeric_limits<std::uint32_t>::max())) {
      rows.push_back(media::get_listed(db, hit.id));
    }
  } catch (const qlm_search::SearchError& error) {
    throw QlmError(ErrorKind::internal, fmt::format("search media: {}", error.what()));
  }
  if (page.recently_added) {
    // Newest first, and for equal times the lower id first, which is why the ids are swapped
    // between the two sides. Without this sort the rows keep the order the search gave them.
    std::ranges::stable_sort(rows, [](const ListedMedia& a, const ListedMedia& b) {
      return std::tie(b.added_at, a.item.id) < std::tie(a.added_at, b.item.id);
    });
  }
  // The step forward stops at the end, so an offset beyond the last hit gives an empty page. With
  // 25 hits, offset 20 and limit 10, the first 20 go and the 5 left are returned.
  rows.erase(rows.begin(), std::ranges::next(rows.begin(), page.offset, rows.end()));
  rows.resize(std::min<std::size_t>(rows.size(), page.limit));
  return rows;
}

pb::ListMediaResponse list_media(LiveDispatcher& core, const pb::ListMediaRequest& request) {
  const media::PageQuery page{.kinds = kinds_of(request.filter()),
                              .recently_added = request.sort() == pb::ListMediaRequest::MEDIA_SORT_RECENTLY_ADDED,
                              .limit = row_limit(request.page()),
                              .offset = request.page().offset()};
  // A query of nothing but spaces counts as no query and lists the catalogue.
  const std::string_view text = qlm_base::trim(request.filter().query());
  // Asked once, so all rows of one answer agree on whether conversion is possible.
  const bool can_convert = core.media().helper->available();

  pb::ListMediaResponse answer;
  *answer.mutable_page() = request.page();
  const auto db = core.db();
  for (const ListedMedia& row : text.empty() ? media::list_page(*db, page) : search_page(*db, text, page)) {
    *answer.add_media() = wire_media(core.library(), *db, row, can_convert);
  }
  return answer;
}

pb::GetMediaResponse get_media(LiveDispatcher& core, const pb::GetMediaRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  const bool can_convert = core.media().helper->available();
  const auto db = core.db();
  pb::GetMediaResponse answer;
  *answer.mutable_media() = wire_media(core.library(), *db, media::get_listed(*db, id), can_convert);
  return answer;
}

pb::SetMediaTitleResponse set_media_title(LiveDispatcher& core, const pb::SetMediaTitleRequest& request) {
  const auto id = named_id<MediaId>(request.media());
  media::set_media_title(*core.db(), id, request.title());
  // Announced after the write, so a listener that fetches the item in response finds the new
  // title.
  media::announce(*core.store_events(), id);
  return touching<pb::SetMediaTitleResponse>(id);
}

}  // namespace

void add_catalogue_routes(Router& router) {
  router.add(list_media);
  router.add(get_media);
  router.add(set_media_title);
}

}  // namespace qlm_ffi
