/*
 * Serves the requests that read, list, save and delete saved transitions. The handlers keep no
 * state of their own: each works on the library and database that the dispatcher hands it, and
 * add_transition_routes gives them to the router. Reads go through stored_payload, while a save is
 * tidied and checked first, so a refused request never reaches save_document.
 */
#include "core/qlm-base/text/text.h"
#include "core/qlm-base/text/utf8.h"
#include "core/qlm-ffi/dispatch/library/routes.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-ffi/dispatch/stored_documents.h"

namespace qlm_ffi {
namespace {

using qlm_domain::TransitionId;

constexpr std::size_t max_name_characters = 80;

pb::GetTransitionResponse get_transition(LiveDispatcher& core, const pb::GetTransitionRequest& request) {
  const auto id = named_id<TransitionId>(request.transition());
  pb::GetTransitionResponse answer;
  *answer.mutable_transition() = stored_payload<pb::TransitionDocument>(core.library(), *core.db(), id);
  return answer;
}

pb::ListTransitionsResponse list_transitions(LiveDispatcher& core, const pb::ListTransitionsRequest&) {
  const auto db = core.db();
  pb::ListTransitionsResponse answer;
  // The same database handle serves the listing and the read of each entry's document.
  for (const auto& entry : qlm_store::Transitions::list(*db)) {
    *answer.add_transitions() = stored_payload<pb::TransitionDocument>(core.library(), *db, entry.id);
  }
  return answer;
}

pb::UpsertTransitionResponse upsert_transition(LiveDispatcher& core, const pb::UpsertTransitionRequest& request) {
  if (!request.has_transition()) throw CommandError::invalid_arg("UpsertTransition carries no transition");
  pb::SavedTransition saved = request.transition();
  // Trimming comes before the cut, so leading blanks use up none of the 80 characters, and a name
  // made only of blanks ends up empty and is refused below.
  saved.set_name(std::string(qlm_base::first_characters(qlm_base::trim(saved.name()), max_name_characters)));
  if (saved.name().empty()) {
    throw CommandError::invalid_arg("a saved transition needs a name, so it can be found in the list");
  }
  if (!saved.has_transition()) throw CommandError::invalid_arg("a saved transition needs a transition to keep");

  const TransitionId id = save_document<pb::TransitionDocument>(core, std::move(saved));
  // The answer carries the id that save_document returned, not the one in the request.
  auto answer = touching<pb::UpsertTransitionResponse>(id);
  answer.set_transition(id.value);
  return answer;
}

pb::DeleteTransitionResponse delete_transition(LiveDispatcher& core, const pb::DeleteTransitionRequest& request) {
  const auto id = named_id<TransitionId>(request.transition());
  delete_document<pb::TransitionDocument>(core, id);
  return touching<pb::DeleteTransitionResponse>(id);
}

}  // namespace

void add_transition_routes(Router& router) {
  router.add(get_transition);
  router.add(list_transitions);
  router.add(upsert_transition);
  router.add(delete_transition);
}

}  // namespace qlm_ffi
