/*
 * Lists, reads, writes and deletes shows. The list is built from index rows without opening the
 * documents, while a single read goes through as_shown and returns the revision with the show.
 * Writing and deleting are left to the shared helpers, and the handlers here check the request and
 * fill the answer.
 */
#include "core/qlm-store/queries/shows.h"

#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/library/trash/delete_unless_held.h"
#include "core/qlm-ffi/dispatch/library/writers.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using qlm_domain::ShowId;
namespace shows = qlm_store::shows;

pb::ListShowsResponse list_shows(LiveDispatcher& core, const pb::ListShowsRequest& request) {
  // Every other sort value, including an unset one, lists by title.
  const bool by_edit = request.sort() == pb::ListShowsRequest::SHOW_SORT_RECENTLY_EDITED;
  const auto rows = shows::list_rows(*core.db(), by_edit ? shows::ShowOrder::RecentlyEdited : shows::ShowOrder::Title);

  pb::ListShowsResponse answer;
  for (const shows::ShowRow& row : rows) {
    auto& summary = *answer.add_shows();
    summary.set_show(row.id.value);
    summary.set_title(row.title);
    // Left unset when the row has no count, so that no figure is made up for it.
    if (row.slide_count) summary.set_slide_count(*row.slide_count);
    summary.set_updated_at(row.updated_at);
  }
  return answer;
}

pb::GetShowResponse get_show(LiveDispatcher& core, const pb::GetShowRequest& request) {
  // Not const, so that the document can be moved into the answer instead of copied.
  auto [show, revision] = as_shown<pb::ShowDocument>(core, named_id<ShowId>(request.show()));
  pb::GetShowResponse answer;
  *answer.mutable_show() = std::move(show);
  answer.set_revision(revision);
  return answer;
}

pb::UpsertShowResponse upsert_show(LiveDispatcher& core, const pb::UpsertShowRequest& request) {
  // Without this check an absent show would reach write_show as an empty default one.
  if (!request.has_show()) throw CommandError::invalid_arg("UpsertShow carries no show");
  const ShowId id = write_show(core, request.show());
  auto answer = touching<pb::UpsertShowResponse>(id);
  answer.set_show(id.value);
  return answer;
}

pb::DeleteShowResponse delete_show(LiveDispatcher& core, const pb::DeleteShowRequest& request) {
  const auto id = named_id<ShowId>(request.show());
  // Runs before the answer is made, so a refusal leaves by exception and no show is reported as
  // touched.
  delete_unless_held<pb::ShowDocument>(core, id);
  return touching<pb::DeleteShowResponse>(id);
}

}  // namespace

void add_show_routes(Router& router) {
  router.add(list_shows);
  router.add(get_show);
  router.add(upsert_show);
  router.add(delete_show);
}

}  // namespace qlm_ffi
