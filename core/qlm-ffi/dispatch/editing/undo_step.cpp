// Undo and Redo: one step through an open document's history.
#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/editing/remembered_boxes.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"

namespace qlm_ffi {
namespace {

using qlm_store::DocumentKey;
using qlm_store::OpenDocument;

// Moves the history and answers the step's label, or nothing when it took none.
using Step = std::function<std::optional<std::string>(OpenDocument&, std::uint64_t now_ns)>;

template <typename Answer>
Answer take_step(LiveDispatcher& core, DocumentKey key, const Step& step) {
  read_only_if_built_in(key);
  Answer answer;
  const EditOutcome outcome = change_document(core, key, [&](OpenDocument& document, std::uint64_t now_ns) {
    const auto label = step(document, now_ns);
    if (!label) return;
    answer.set_label(*label);
    answer.add_touched_ids(key.id);
    if (const auto* show = std::get_if<qlm_domain::Show>(document.edited().get()))
      core.remembered_boxes().prune(*show);
  });
  answer.set_revision(outcome.revision);
  return answer;
}

// A toast's Undo acts only while the next step is still the one that the toast named.
bool is_expected(const pb::UndoRequest& request, const qlm_store::UndoState& state) {
  return request.expect_depth() == 0 ||
         (request.expect_depth() == state.undo_depth && request.expect_label() == state.next_undo_label);
}

pb::UndoResponse undo(LiveDispatcher& core, const pb::UndoRequest& request) {
  auto answer = take_step<pb::UndoResponse>(
      core, document_key(request, "Undo"), [&](OpenDocument& document, std::uint64_t now_ns) {
        return is_expected(request, document.undo_state()) ? document.undo(now_ns) : std::nullopt;
      });
  answer.set_undone(!answer.touched_ids().empty());
  return answer;
}

pb::RedoResponse redo(LiveDispatcher& core, const pb::RedoRequest& request) {
  auto answer = take_step<pb::RedoResponse>(core, document_key(request, "Redo"), &OpenDocument::redo);
  answer.set_redone(!answer.touched_ids().empty());
  return answer;
}

}  // namespace

void add_undo_step_routes(Router& router) {
  router.add(undo);
  router.add(redo);
}

}  // namespace qlm_ffi
