// ApplyEdit: one batch of operations on an open document, landing whole as one undo step or not at all.
#include "core/qlm-ffi/dispatch/documents.h"
#include "core/qlm-ffi/dispatch/editing/batch/batch.h"
#include "core/qlm-ffi/dispatch/editing/routes.h"
#include "core/qlm-ffi/dispatch/editing/wire_enums.h"
#include "core/qlm-ffi/dispatch/media_fit.h"
#include "core/qlm-ffi/dispatch/refusals.h"
#include "core/qlm-ffi/dispatch/router.h"
#include "core/qlm-store/edit/edit_error.h"

namespace qlm_ffi {
namespace {

using namespace qlm_store::edit;
using qlm_store::DocKind;
using qlm_store::DocumentKey;

// Works on its own copy, so the request stays as it was sent. A slide with id 0 gets a minted one;
// a slide with id 42 keeps it.
WireOps with_slide_ids(LiveDispatcher& core, WireOps ops) {
  for (pb::EditOp& op : ops) {
    if (op.insert_slide().has_slide() && op.insert_slide().slide().id() == 0) {
      op.mutable_insert_slide()->mutable_slide()->set_id(core.mint<SlideId>().value);
    }
  }
  return ops;
}

// A panel's typed field, or a drag of its slider, is one undo step even when the shell names no key.
std::string coalesce_key_of(const pb::ApplyEditRequest& request, DocumentKey key) {
  // A key that was sent wins. Two or more operations without one return the empty key, since only
  // a lone operation can be matched to a single setting.
  if (!request.coalesce_key().empty() || request.ops_size() != 1) return request.coalesce_key();
  const auto& op = request.ops(0).set_element_value();
  const auto setting = qlm_proto::enum_from_wire<ElementSetting>(op.setting());
  if (!setting) return {};
  return coalesce_key(*setting, ShowId{key.id}, op.slide_index(), op.element().element_index()).value_or("");
}

pb::ApplyEditResponse apply_edit(LiveDispatcher& core, const pb::ApplyEditRequest& request) {
  const DocumentKey key = document_key(request, "ApplyEdit");
  read_only_if_built_in(key);
  if (request.ops().empty()) throw CommandError::invalid_arg("ApplyEdit carries no ops");

  // Taken before the edit because `build` runs under the open documents' lock, which `unsaved`
  // takes itself.
  qlm_store::Unsaved unsaved = core.unsaved();
  pb::ApplyEditResponse answer;
  RememberedBoxes::OfShow remembered;
  std::vector<int> positions;
  const auto build = [&](const SharedDocument& document) {
    unsaved.hold(document);
    Batch batch{core, unsaved, *document, with_slide_ids(core, request.ops()),
                core.remembered_boxes().of(ShowId{key.id})};
    Translation translation = translate(batch);
    // The batch and its translation end with this lambda, so what the answer and the error
    // handling need is moved out to the enclosing function.
    answer = std::move(translation.answer);
    remembered = std::move(batch.remembered);
    positions = std::move(translation.positions);
    return qlm_store::Edit{std::move(translation.ops), translation.label.value_or(request.label()),
                           coalesce_key_of(request, key)};
  };
  // Runs under the open documents' lock and then takes the index, which is the permitted order.
  const auto check = [&](const Document& before, const Document& after) {
    if (key.kind == DocKind::Playlist)
      check_new_media_items(*core.db(), std::get<Playlist>(before), std::get<Playlist>(after));
  };
  EditOutcome outcome;
  try {
    outcome = edit_document_checked(core, key, build, check);
  } catch (const EditError& error) {
    // A lone operation needs no naming, and its refusal may be shown to the operator.
    if (request.ops_size() == 1 || !error.operation) throw;
    // One requested operation can become several. With positions {0, 1, 1}, a failure in
    // translated operation 2 is reported against request operation 1, the one the caller knows.
    throw refusal_of_op(positions.at(*error.operation), error);
  }

  const bool had_gestures = answer.step() != pb::ApplyEditResponse::STEP_UNSPECIFIED;
  // Stored only after the edit has landed, so a refused or empty edit leaves the earlier boxes in
  // place.
  if (outcome.changed && had_gestures) core.remembered_boxes().replace(ShowId{key.id}, std::move(remembered));
  answer.add_touched_ids(key.id);
  answer.set_revision(outcome.revision);
  answer.set_unchanged(!outcome.changed);
  return answer;
}

}  // namespace

void add_apply_edit_routes(Router& router) { router.add(apply_edit); }

}  // namespace qlm_ffi
